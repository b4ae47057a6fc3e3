// What `vortel-data sheets --stats` makes of a few characters made by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "made_characters.h"
#include "tools/sheet_stats.h"

namespace {

// The rows of one section of the table, from its heading to the blank line.
std::string SectionOf(const std::string& table, const std::string& heading) {
  // The line feed in front ties the heading to the start of a line, so an indented row of the same
  // name is not taken for it; the blank behind ends the name.
  const std::size_t at = table.find("\n" + heading + " ");
  if (at == std::string::npos) return "";
  const std::size_t end = table.find("\n\n", at + 1);
  // The length takes in the line feed that ends the last row: from at + 1, end - at characters
  // reach up to and including the one at end. The table's last section has no blank line after it
  // and runs to the end.
  return table.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

// A null `second` means no second career. Whatever is not set here, the homeworld among it, stays
// as HandMade gives it and is the same for every character.
vg::Character Made(const char* career, const char* second, const char* nation, int age,
                   bool woman) {
  vg::Character ch = vgtest::HandMade(4, 1, second != nullptr);
  ch.traits.firstCareer = career;
  if (second) ch.traits.secondCareer = second;
  ch.traits.nationality = nation;
  ch.traits.age = static_cast<std::int16_t>(age);
  ch.traits.gender = woman ? vg::FEMALE : vg::MALE;
  return ch;
}

TEST(SheetStats, CountsEachCharacterByCareerGenderHomeworldNationAndAge) {
  vd::SheetStats stats;
  stats.add(Made("Scout", "Merchant Spacer", "Freeland", 47, true));
  stats.add(Made("Scout", nullptr, "Freeland", 22, false));
  stats.add(Made("Physician", "Scout", "Kenya", 31, true));
  stats.add(Made("Merchant Spacer", nullptr, "Freeland", 20, true));
  const std::string table = stats.table();
  EXPECT_EQ(table.rfind("Characters: 4\n", 0), 0u) << table;
  // Scout: first of two, second of one, three characters in all.
  EXPECT_EQ(SectionOf(table, "Career"),
            "Career                                 first  second   share\n"
            "  Scout                                    2       1   75.0%\n"
            "  Merchant Spacer                          1       1   50.0%\n"
            "  Physician                                1       0   25.0%\n")
      << table;
  EXPECT_EQ(SectionOf(table, "Gender"),
            "Gender                                 count   share\n"
            "  Female                                   3   75.0%\n"
            "  Male                                     1   25.0%\n");
  EXPECT_EQ(SectionOf(table, "Nation"),
            "Nation                                 count   share\n"
            "  Freeland                                 3   75.0%\n"
            "  Kenya                                    1   25.0%\n");
  EXPECT_NE(SectionOf(table, "Homeworld (Core or Frontier)").find("  Frontier      "),
            std::string::npos);
  EXPECT_NE(SectionOf(table, "Home world (star system)").find("  Haven (Tau Ceti)     "),
            std::string::npos);
  EXPECT_EQ(SectionOf(table, "Age"),
            "Age                                    count   share\n"
            "  20-24                                    2   50.0%\n"
            "  25-29                                    0    0.0%\n"
            "  30-34                                    1   25.0%\n"
            "  35-39                                    0    0.0%\n"
            "  40-44                                    0    0.0%\n"
            "  45-49                                    1   25.0%\n"
            "  youngest 20, median 26.5, mean 30.0, oldest 47\n");
}

// The median of an even number of ages is halfway between the two middle
// ones: a whole number when whole, else with one decimal.
TEST(SheetStats, TheMedianAgeIsTheMiddleOrHalfwayBetweenTheTwoMiddleOnes) {
  const struct {
    std::vector<int> ages;
    const char* median;
  } cases[] = {
      {{41}, "median 41,"},
      {{24, 29, 37}, "median 29,"},
      {{41, 24, 37, 29}, "median 33,"},
      {{24, 29, 36, 41}, "median 32.5,"},
      {{30, 31}, "median 30.5,"},
      {{22, 22, 22, 60}, "median 22,"},
      {{20, 21, 25, 26, 30, 99}, "median 25.5,"},
  };
  for (const auto& c : cases) {
    vd::SheetStats stats;
    for (int age : c.ages) stats.add(Made("Scout", nullptr, "Kenya", age, true));
    const std::string ages = SectionOf(stats.table(), "Age");
    EXPECT_NE(ages.find(std::string(", ") + c.median + " mean "), std::string::npos)
        << testing::PrintToString(c.ages) << "\n" << ages;
  }
}

// Every skill at a character's highest level counts: a tie counts for each.
TEST(SheetStats, EverySkillTiedAtTheBestLevelCounts) {
  vg::Character ch = vgtest::HandMade(12, 0, false);  // level i % 11: 10 is skill 10
  EXPECT_EQ(vd::BestSkills(ch), std::vector<std::string>{"Skill number 10"});
  ch.skills[3].total = 10;
  ch.skills[12].total = 10;
  EXPECT_EQ(vd::BestSkills(ch), (std::vector<std::string>{"Skill number 3", "Skill number 10",
                                                          "Skill number 12"}));
  vg::Character zero = vgtest::HandMade(12, 0, false);
  for (std::size_t i = 1; i <= 12; ++i) zero.skills[i].total = 0;
  zero.skills[5].name = "Skill number 3";
  EXPECT_EQ(vd::BestSkills(zero).size(), 12u);  // all at level 0
  vg::Character none = vgtest::HandMade(0, 0, false);
  EXPECT_TRUE(vd::BestSkills(none).empty());
  vd::SheetStats stats;
  stats.add(ch);
  stats.add(ch);
  stats.add(none);
  EXPECT_EQ(SectionOf(stats.table(), std::string(vd::BESTSKILLS)),
            "Best skill (each tie counted)          count   share\n"
            "  Skill number 10                          2   66.7%\n"
            "  Skill number 12                          2   66.7%\n"
            "  Skill number 3                           2   66.7%\n");
}

// The table is UTF-8, as the other outputs are, and its columns line up
// by characters, not bytes.
TEST(SheetStats, NamesAreUtf8AndLineUp) {
  vd::SheetStats stats;
  stats.add(Made("Scout", nullptr, "Fr\x82" "eland", 30, true));  // code page 437: é
  stats.add(Made("Scout", nullptr, "Kenya", 30, true));
  const std::string table = stats.table();
  EXPECT_EQ(SectionOf(table, "Nation"),
            "Nation                                 count   share\n"
            "  Fr\u00e9eland                                 1   50.0%\n"
            "  Kenya                                    1   50.0%\n");
}

// A name longer than the column's 34 characters widens the column of the
// whole table, counted in characters; it is never cut.
TEST(SheetStats, ALongNameWidensTheNameColumnOfEverySection) {
  vd::SheetStats stats;
  vg::Character far = Made("Scout", nullptr, "Kenya", 30, true);
  far.traits.homeWorld = "Nouvelle Aquitaine";
  far.traits.homeSystem = "Alpha Centauri";
  stats.add(far);
  vg::Character wide = Made("Scout", nullptr, "Kenya", 30, true);
  wide.traits.homeWorld = std::string(26, '\xe1');  // code page 437: ß
  stats.add(wide);
  const std::string table = stats.table();
  std::string world;
  for (int i = 0; i < 26; ++i) world += "\u00df";
  // " (Tau Ceti)" after the 26: 37 characters, three more than 34.
  EXPECT_EQ(SectionOf(table, "Home world (star system)"),
            "Home world (star system)                  count   share\n"
            "  Nouvelle Aquitaine (Alpha Centauri)         1   50.0%\n"
            "  " + world + " (Tau Ceti)       1   50.0%\n")
      << table;
  EXPECT_EQ(SectionOf(table, "Career"),
            "Career                                    first  second   share\n"
            "  Scout                                       2       0  100.0%\n")
      << table;
  EXPECT_NE(table.find("\n  youngest 30, median 30, mean 30.0, oldest 30\n"), std::string::npos);
}

TEST(SheetStats, ALongSectionEndsWithTheOthersSummed) {
  vd::SheetStats stats;
  // Nation 100 + n gets n + 1 characters, so the sizes run from 1 to 25 without a tie and add up
  // to 325. The summed row's share is 15 / 325, or 4.6%.
  for (int n = 0; n < 25; ++n)
    for (int k = 0; k <= n; ++k)
      stats.add(Made("Scout", nullptr, ("Nation " + std::to_string(100 + n)).c_str(), 30, true));
  const std::string nations = SectionOf(stats.table(), "Nation");
  // Twenty rows, the largest first, then one for the five smallest (1 to 5
  // characters each: 15).
  EXPECT_EQ(nations.find("  Nation 124 "), nations.find('\n') + 1) << nations;
  // Nation 105, with 6 characters, is the twentieth and last row shown; Nation 104, with 5, is the
  // largest of those summed.
  EXPECT_NE(nations.find("  Nation 105 "), std::string::npos);
  EXPECT_EQ(nations.find("  Nation 104 "), std::string::npos);
  EXPECT_NE(nations.find("  (5 others)                              15    4.6%\n"),
            std::string::npos)
      << nations;
}

TEST(SheetStats, NoCharactersIsATableOfNothing) {
  vd::SheetStats stats;
  const std::string table = stats.table();
  EXPECT_EQ(table.rfind("Characters: 0\n", 0), 0u);
  // A share of no characters would divide by zero, so the empty table must print no percentage.
  EXPECT_EQ(table.find('%'), std::string::npos) << table;
}

}  // namespace
