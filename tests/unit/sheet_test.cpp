// The character sheet laid out on the 66-row page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/core/record.h"
#include "app/data/data_formats.h"
#include "app/data/data_records.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "console/virtual_screen.h"

namespace {

// Lays characters out with MakeSheet on a screen page, turns the page into its filed text and
// compares that row by row. The helpers build the traits, the skill and language tables and the
// lines expected from them. The vectors of lines count from 0 and the sheet's rows from 1, so
// got[20] is row 21, and offset 40 in a line is column 41, where the right half begins. The
// fixture page is written for exactly these traits: a value changed here must be changed there
// too.
vg::MainStats HandBuilt() {
  vg::MainStats t;
  t.name = "Mara Quillon";
  t.player = "Dee Hart";
  t.size = 10;
  t.strTable = vg::AttrTable{{14, 13, 12, 10}};
  t.strength = 12;
  t.dexTable = vg::AttrTable{{7, 8, 9, 11}};
  t.dex = 9;
  t.endur = 10;
  t.det = 12;
  t.intel = 5;
  t.elo = 11;
  t.edu = 8;
  t.consciousness = 5;
  t.lifeLevel = 11;
  t.age = 34;
  t.birthYear = 2271;
  t.mass = 115;
  t.throw_ = 96;
  t.coolness = 4;
  t.encum = 44;
  t.nationality = "Vesperan Union";
  t.homeSystem = "Tarsis";
  t.homeWorld = "Tarsis IV";
  t.gravity = "Zero-G  ";
  t.gravityVal = 0.25;
  t.frontierCore = "Frontier";
  t.homeSize = "Small Outpost";
  t.looks = "Plain";
  t.eyeSight = "Excellent";
  t.hearing = "Average";
  t.body = "Mesomorph";
  t.bcd = 0.4;
  t.firstCareer = "Orbital Rigger";
  t.firstYears = 12;
  t.firstTerms = 3;
  t.secondCareer = "Salvage Pilot";
  t.secondYears = 4;
  t.secondTerms = 1;
  t.gender = vg::FEMALE;
  return t;
}

// Marks every entry as not held. This has to be -1, because an entry at level 0 is still listed.
// The tables are indexed from 1.
vg::MainSkills EmptyTable() {
  vg::MainSkills s;
  for (int i = 1; i <= vg::MAXSKILLS; ++i) s[i].total = -1;
  return s;
}

// The page's lines as they are filed.
std::vector<std::string> Lines(const vt::Screen& page) {
  std::vector<std::string> out;
  const std::string text = vg::SheetText(page);
  // Each pass takes the text up to the next CR LF and steps over both characters; the loop ends
  // when no further one is found.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  return out;
}

std::string Name(const char* stem, int n) { return stem + std::to_string(n); }

TEST(Sheet, HandBuiltCharacterMatchesThePageWrittenByHand) {
  vg::MainSkills skills = EmptyTable();
  // The gaps between the entries must not show on the page. The levels include 0 and one of two
  // digits, and "Emergency Airlock Protocol" has 26 characters, the full width of the name column.
  skills[1] = {"Zero-G Maneuvering", 3};
  skills[3] = {"Welding", 0};
  skills[5] = {"Astrogation", 2};
  skills[7] = {"Emergency Airlock Protocol", 11};
  vg::MainSkills langs = EmptyTable();
  langs[1] = {"Trade Cant", 0};
  langs[2] = {"Vesperan", 0};
  const vg::MainStats t = HandBuilt();
  vt::Screen page;
  vg::MakeSheet(page, t, skills, langs, vg::SheetDate{11, 2, 2302});

  std::ifstream in(std::string(VORTEL_TEST_FIXTURES) + "/sheet/hand_built.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  // Fatal, because the loop below indexes 66 expected rows.
  ASSERT_EQ(expected.size(), 66u);
  const auto got = Lines(page);
  for (int r = 0; r < 66; ++r) EXPECT_EQ(got[r], expected[r]) << "row " << r + 1;
  // Trailing blanks of "Male  " or of a gravity label leave no trace; the
  // text is written in the page's colour.
  EXPECT_EQ(page.at(10, 2).Attr, vt::Screen::currentAttr);
}

TEST(Sheet, FirstCareerOnlyLeavesRowNineteenLeftHalfEmpty) {
  vg::MainStats t = HandBuilt();
  t.secondCareer.clear();
  t.secondYears = 0;
  t.secondTerms = 0;
  t.firstCareer.clear();
  t.firstTerms = 0;
  t.firstYears = 0;
  t.gender = vg::MALE;
  t.gravityVal = 1.0;
  t.gravity = "Normal-G";
  vt::Screen page;
  vg::MakeSheet(page, t, EmptyTable(), EmptyTable(), vg::SheetDate{1, 9, 2300});
  const auto got = Lines(page);
  // Without a second career the left half of row 19 is blank, but the right half is still written
  // in its place.
  EXPECT_EQ(got[18], std::string(40, ' ') + "Strike Damage 0.4 DPV");
  // An empty first career does not remove its row: the terms and the years are shown as 0.
  EXPECT_EQ(got[17].substr(0, 35), "0                             0yrs ");
  EXPECT_EQ(got[6].substr(40), "Gravity: 1.00g Normal-G");
  // The gender is padded to 13 columns, so the shorter "Male" does not move what follows it.
  EXPECT_EQ(got[9].substr(40, 13), "Male         ");
  EXPECT_EQ(got[1].substr(40), "1-9-2300");
  // A blank row is filed as a single space, not as an empty line.
  EXPECT_EQ(got[20], " ") << "no skills and no languages";
}

// The load refuses a coolBonus that could take the coolness beyond these; at
// them the coolness still fits before the eyesight on row 13.
TEST(Sheet, TheCoolnessBoundsOfTheDataFitTheirColumns) {
  // The first two values are the furthest the bonus constants can take the coolness from 1 and
  // from 6; the other two are the limits themselves.
  const int after[] = {1 + vg::COOLBONUSTERMS * vg::COOLBONUSLOWEST,
                       6 + vg::COOLBONUSTERMS * vg::COOLBONUSHIGHEST, vg::COOLNESSLOWEST,
                       vg::COOLNESSHIGHEST};
  for (int coolness : after) {
    vg::MainStats t = HandBuilt();
    t.coolness = static_cast<std::int16_t>(coolness);
    vt::Screen page;
    vg::MakeSheet(page, t, EmptyTable(), EmptyTable(), vg::SheetDate{});
    const std::string row = Lines(page)[12];
    const std::string shown = "Coolness Under Fire = " + std::to_string(coolness);
    // The label takes 22 columns from offset 14, so the number starts at offset 36 and has four
    // columns, a minus sign included, before the eyesight at offset 40.
    EXPECT_EQ(row.substr(14, shown.size()), shown) << coolness;
    EXPECT_EQ(row.substr(40, 9), "Eyesight:") << coolness;
  }
}

// Skills held: `held` entries spread over the table with gaps between them.
vg::MainSkills SpreadSkills(int held) {
  vg::MainSkills s = EmptyTable();
  // Uses the even entries only, so `held` may be at most half of MAXSKILLS.
  for (int k = 1; k <= held; ++k) s[static_cast<std::size_t>(2 * k)] = {Name("Skill", k), 1};
  return s;
}

vg::MainSkills Languages(int count) {
  vg::MainSkills l = EmptyTable();
  for (int k = 1; k <= count; ++k) l[static_cast<std::size_t>(k)] = {Name("Lang", k), 0};
  return l;
}

// The name is set flush right in 26 columns and the level follows in three, 29 in all: "Skill1"
// gets 20 blanks before it. The name must not be longer than 26.
std::string SkillLine(int k) {
  std::string name = Name("Skill", k);
  return std::string(26 - name.size(), ' ') + name + "  1";
}

// One layout and where its lists should fall. The left column starts on row 21 and holds 44
// skills, so 10 skills end on row 30. The continuation starts two rows below the last language:
// with 3 languages, on row 20 + 3 + 2 = 25.
struct ColumnCase {
  int skills, langs;
  int lastLeftRow;
  int continuedFrom;  // first row of the continuation, 0 when none
  int continuedCount;
};

TEST(Sheet, SkillsColumnAndItsContinuationBelowTheLanguages) {
  const std::vector<ColumnCase> cases = {
      {44, 0, 64, 0, 0},    // exactly full, nothing continued
      {45, 0, 64, 22, 1},   // 45th below row 21 (left empty) at column 41
      {50, 3, 64, 25, 6},   // languages 21-23, row 24 empty, skills 45-50 rows 25-30
      {10, 5, 30, 0, 0},
      {60, 40, 64, 62, 3},  // continuation stops when its row reaches 65
  };
  for (const auto& c : cases) {
    const auto skills = SpreadSkills(c.skills);
    const auto langs = Languages(c.langs);
    vt::Screen page;
    vg::MakeSheet(page, HandBuilt(), skills, langs, vg::SheetDate{});
    const auto got = Lines(page);
    const std::string what = std::to_string(c.skills) + "/" + std::to_string(c.langs);
    for (int row = 21; row <= 66; ++row) {
      // Filed lines can be shorter than the column, so both halves are cut with the line's length
      // in mind; substr throws when it starts beyond the end.
      std::string left = got[row - 1].substr(0, std::min<std::size_t>(29, got[row - 1].size()));
      std::string right = got[row - 1].size() > 40 ? got[row - 1].substr(40) : "";
      const int k = row - 20;
      if (row <= c.lastLeftRow)
        EXPECT_EQ(left, SkillLine(k)) << what << " row " << row;
      else
        EXPECT_EQ(left.find_first_not_of(' '), std::string::npos) << what << " row " << row;
      std::string wantRight;
      if (k <= c.langs) wantRight = Name("Lang", k);
      else if (c.continuedFrom && row >= c.continuedFrom &&
               row < c.continuedFrom + c.continuedCount)
        wantRight = SkillLine(44 + row - c.continuedFrom + 1);
      EXPECT_EQ(right, wantRight) << what << " row " << row;
    }
  }
}

vg::MainSkills ContiguousSkills(int held) {
  vg::MainSkills s = EmptyTable();
  for (int k = 1; k <= held; ++k) s[static_cast<std::size_t>(k)] = {Name("Skill", k), 1};
  return s;
}

TEST(Sheet, MoreLanguagesThanRowsStayWithinThePage) {
  struct Case {
    int langs;
    std::string row66;
  };
  // With 44 languages the continuation starts on row 20 + 44 + 2 = 66 and still shows its first
  // skill there, although the left column ends on row 64.
  const std::vector<Case> cases = {
      {50, "Lang46"},       // languages fill rows 21-66; the rest and the continuation are dropped
      {46, "Lang46"},
      {45, ""},             // the continuation would start on row 67
      {44, SkillLine(45)},  // the continuation starts on the last row
  };
  for (const auto& c : cases) {
    vt::Screen page;
    vg::MakeSheet(page, HandBuilt(), ContiguousSkills(60), Languages(c.langs),
                  vg::SheetDate{3, 4, 2301});
    const auto got = Lines(page);
    EXPECT_EQ(got[0], " ") << c.langs << ": nothing wraps round to the top of the page";
    EXPECT_EQ(got[1], "         VORTEL CHARACTER DATA          3-4-2301") << c.langs;
    EXPECT_EQ(got[20].substr(40), "Lang1") << c.langs;
    EXPECT_EQ(got[63].substr(0, 29), SkillLine(44)) << c.langs;
    // With 45 languages row 66 is blank and filed as one space, too short to be cut at offset 40.
    const std::string right = got[65].size() > 40 ? got[65].substr(40) : "";
    EXPECT_EQ(right, c.row66) << c.langs;
    EXPECT_EQ(got[65].substr(0, 1), " ") << c.langs;
  }
}

TEST(Sheet, OnlyHeldSkillsAndSpokenLanguagesAreListed) {
  // What decides is the level, not the name: the named entries at -1 are left out. Those listed
  // close up, so entries 4 and 128 take rows 21 and 22, and entry 128 shows that the scan reaches
  // that far.
  vg::MainSkills skills = EmptyTable();
  skills[4] = {"Rigging", 0};
  skills[9] = {"Hidden", -1};
  skills[128] = {"Last Entry", 7};
  vg::MainSkills langs = EmptyTable();
  langs[2] = {"Spoken", 0};
  langs[3] = {"Unspoken", -1};
  vt::Screen page;
  vg::MakeSheet(page, HandBuilt(), skills, langs, vg::SheetDate{});
  const auto got = Lines(page);
  EXPECT_EQ(got[20], "                   Rigging  0           Spoken");
  EXPECT_EQ(got[21], "                Last Entry  7");
  EXPECT_EQ(got[22], " ");
}

}  // namespace
