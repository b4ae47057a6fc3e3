// What a batch may ask for: the filters no character could meet, the names
// the lists can give the characters asked for, and the nationalities a
// filter may name.
#include "app/batch/batch_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/nationality/name_lists.h"
#include "case_names.h"
#include "game_data_fixture.h"
#include "made_characters.h"

namespace vg {
namespace {

// The skills of the fixture go up to: Melee 10, Linguistics 5, Streetwise
// 6, Piloting 8.
struct FilterCase {
  const char* what;
  BatchFilter filter;
  std::vector<std::string> problems;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.what; }

BatchFilter Ages(int low, int high) {
  BatchFilter f;
  f.age.emplace(low, high);
  return f;
}

BatchFilter Terms(int low, int high) {
  BatchFilter f;
  f.terms.emplace(low, high);
  return f;
}

BatchFilter Skill(const char* name, int level) {
  BatchFilter f;
  f.skills.emplace_back(name, level);
  return f;
}

const std::string kAges = " (a character is " + std::to_string(YOUNGESTAGE) + " to " +
                          std::to_string(OLDESTAGE) + " years old)";
const std::string kTerms = " (a character serves " + std::to_string(FEWESTTERMS) + " to " +
                           std::to_string(MAXTERMS) + " in all)";

class ImpossibleFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ImpossibleFilter, IsRefusedOnALineOfItsOwn) {
  const auto game = vgtest::DataFiles().data();
  CareerWork tables;
  ReadDataFiles(tables, game->editions[0], game->languages);
  EXPECT_EQ(ImpossibleFilters(GetParam().filter, tables), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ImpossibleFilter,
    testing::Values(
        FilterCase{"ages that reach up to the youngest", Ages(5, YOUNGESTAGE), {}},
        FilterCase{"ages that reach down to the oldest", Ages(OLDESTAGE, 500), {}},
        FilterCase{
            "ages below the youngest",
            Ages(5, YOUNGESTAGE - 1),
            {"--age 5-" + std::to_string(YOUNGESTAGE - 1) + ": no character is that age" + kAges}},
        FilterCase{
            "one age above the oldest",
            Ages(OLDESTAGE + 1, OLDESTAGE + 1),
            {"--age " + std::to_string(OLDESTAGE + 1) + ": no character is that age" + kAges}},
        FilterCase{"terms from none to one", Terms(0, 1), {}},
        FilterCase{"the most terms", Terms(MAXTERMS, MAXTERMS), {}},
        FilterCase{
            "no terms", Terms(0, 0), {"--terms 0: no character serves that many terms" + kTerms}},
        FilterCase{"more terms than the most",
                   Terms(MAXTERMS + 1, 99),
                   {"--terms " + std::to_string(MAXTERMS + 1) +
                    "-99: no character serves that many terms" + kTerms}},
        FilterCase{"a skill at its highest level", Skill("Linguistics", 5), {}},
        FilterCase{"a skill above its highest level, in any case",
                   Skill("lINGUISTICS", 6),
                   {"--skill lINGUISTICS:6: no character has lINGUISTICS above level 5 in this "
                    "edition"}},
        FilterCase{
            "a skill the table does not have (refused by name)", Skill("Astrogation", 99), {}},
        FilterCase{"every kind at once, in order",
                   [] {
                     BatchFilter f = Ages(1, 2);
                     f.terms.emplace(9, 9);
                     f.skills = {{"Melee", 10}, {"Streetwise", 7}, {"Piloting", 9}};
                     return f;
                   }(),
                   {"--age 1-2: no character is that age" + kAges,
                    "--terms 9: no character serves that many terms" + kTerms,
                    "--skill Streetwise:7: no character has Streetwise above level 6 in this "
                    "edition",
                    "--skill Piloting:9: no character has Piloting above level 8 in this "
                    "edition"}}),
    vgtest::ByWhat());

// The bounds are the rules' own: every batch character falls within them,
// and the youngest and the fewest terms are reached.
TEST(BatchBounds, HoldEveryCharacterOfTheBatch) {
  vgtest::BatchCharacters batch(1);
  int youngest = OLDESTAGE, oldest = YOUNGESTAGE, fewest = MAXTERMS, most = FEWESTTERMS;
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    const MainStats& t = batch.make(seed).traits;
    const int terms = t.firstTerms + t.secondTerms;
    youngest = std::min<int>(youngest, t.age);
    oldest = std::max<int>(oldest, t.age);
    fewest = std::min(fewest, terms);
    most = std::max(most, terms);
  }
  EXPECT_EQ(youngest, YOUNGESTAGE);
  EXPECT_LE(oldest, OLDESTAGE);
  EXPECT_EQ(fewest, FEWESTTERMS);
  EXPECT_LE(most, MAXTERMS);
}

// One name list: its language and how many given names of men and of
// women and family names it holds.
struct List {
  const char* language;
  int men, women, family;
};

// The name lists, no name twice within one: "Ab", "Ac", ...
std::string Lists(std::initializer_list<List> lists) {
  std::string text = "Kind Language Name";
  auto name = [](int i) {
    std::string n = "A";
    for (; i > 0; i /= 26) n += static_cast<char>('a' + i % 26);
    return n;
  };
  for (const List& list : lists) {
    const std::pair<char, int> kinds[] = {{'M', list.men}, {'F', list.women}, {'S', list.family}};
    for (const auto& [kind, count] : kinds)
      for (int i = 1; i <= count; ++i)
        text += "\r\n" + FormatNameLine(kind, list.language, name(i));
  }
  return text;
}

struct NamesCase {
  const char* what;
  std::optional<bool> female;
  std::string nation;
  int most;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

class MostNamesOf : public testing::TestWithParam<NamesCase> {};

// The fixture's colonies are open to every nation; Republic of Vell speaks
// French (then Lunar Creole), Kaeso English.  The Norn list names nobody.
TEST_P(MostNamesOf, TheGenderAndNationAskedFor) {
  BatchData data;
  LoadBatchData(
      data, vgtest::DataFiles().data(), 1,
      ParseNameLists(Lists({{"English", 2, 3, 4}, {"French", 1, 2, 5}, {"Norn", 100, 100, 100}})));
  EXPECT_EQ(MostNames(data, GetParam().female, GetParam().nation), GetParam().most);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MostNamesOf,
    testing::Values(NamesCase{"everyone", std::nullopt, "", (2 + 3) * 4 + (1 + 2) * 5},
                    NamesCase{"women", true, "", 3 * 4 + 2 * 5},
                    NamesCase{"men of Kaeso", false, "Kaeso", 2 * 4},
                    NamesCase{"anyone of Vell, in any case", std::nullopt, "republic OF vell",
                              (1 + 2) * 5},
                    NamesCase{"a nation no character has", std::nullopt, "Atlantis", 0}),
    vgtest::ByWhat());

// Two nations named from one list count it once; a nation without a list
// of its own is named from the mixed one.
TEST(MostNames, CountsEachListOnce) {
  vgtest::DataFiles files;
  files.nations =
      "F Reg Country                   Languages\r\n"
      "  Eur Kaeso                     English\r\n"
      "  Eur Kaeso Minor               English\r\n"
      "  As  Ostmark                   Ostic";
  BatchData data;
  LoadBatchData(data, files.data(), 1,
                ParseNameLists(Lists({{"English", 2, 3, 4}, {"*", 1, 1, 1}})));
  EXPECT_EQ(MostNames(data, std::nullopt, ""), (2 + 3) * 4 + (1 + 1) * 1);
  EXPECT_EQ(MostNames(data, true, "Ostmark"), 1);
}

// A colony open to every nation ("*" and a name) gives its characters a
// nation of the list: its own name is no nationality, and the nations are
// those only when some colony is open.
TEST(NamesOf, OffersTheNationalitiesACharacterCanHave) {
  vgtest::DataFiles files;
  files.colonies =
      "Nationality        Year  System                World             L Size      Grav   C\r\n"
      "*Free Worlds       2290  Tau Ceti              Haven             C Large     1.05   3\r\n"
      "Kaeso              2300  Tau Ceti              Deep              C Large     1.05   3\r\n"
      "Atlantis           2310  Tau Ceti              Shoal             C Large     1.05   3";
  const std::string lists = Lists({{"English", 1, 1, 1}, {"*", 1, 1, 1}});
  BatchData data;
  LoadBatchData(data, files.data(), 1, ParseNameLists(lists));
  EXPECT_EQ(NamesOf(data).nations,
            (std::vector<std::string>{"Republic of Vell", "Kaeso", "Atlantis"}));
  files.colonies =
      "Nationality        Year  System                World             L Size      Grav   C\r\n"
      "Kaeso              2300  Tau Ceti              Deep              C Large     1.05   3";
  LoadBatchData(data, files.data(), 1, ParseNameLists(lists));
  EXPECT_EQ(NamesOf(data).nations, (std::vector<std::string>{"Kaeso"}));
}

}  // namespace
}  // namespace vg
