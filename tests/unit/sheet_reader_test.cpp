// Saved sheets read back: the character a page shows is the character that
// was filed, as its JSON line says; a page off the layout is named by its
// page and row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/sheet/character_json.h"
#include "app/data/game_data.h"
#include "app/run/steps.h"
#include "console/virtual_screen.h"
#include "tools/sheet_reader.h"

namespace {

const vg::SheetDate kDay{11, 30, 2026};

std::string PageOf(const vg::Character& ch) {
  vt::Screen page;
  vg::MakeSheet(page, ch.traits, ch.skills, ch.langs, kDay);
  return vg::SheetText(page);
}

// The JSON of what the page shows (the run's own facts left out).
std::string ShownJson(const vg::Character& ch) {
  vg::RunFacts facts;
  facts.date = kDay;
  return vg::CharacterJsonLine(ch, facts);
}

struct Fault {
  int page, row;
  std::string what;
};

struct Read {
  std::vector<std::string> json;
  std::vector<Fault> faults;
};

Read ReadAll(const std::string& bytes) {
  Read out;
  vd::ReadSheets(
      bytes,
      [&](int, const vd::ReadSheet& s) {
        vg::RunFacts facts;
        facts.date = s.date;
        out.json.push_back(vg::CharacterJsonLine(s.character, facts));
      },
      [&](int page, int row, const std::string& what) { out.faults.push_back({page, row, what}); });
  return out;
}

TEST(SheetReader, BatchCharactersReadBackAsTheirJson) {
  for (int edition : {1, 2}) {
    auto data = std::make_unique<vg::BatchData>();
    vg::LoadBatchData(*data, vg::LoadGameData(VORTEL_GAME_DATA), edition,
                      vg::ReadNameLists(VORTEL_GAME_DATA));
    vg::SeededSource diceSource, chooser;
    vg::Dice dice(diceSource);
    std::string file;
    std::vector<std::string> expected;
    auto ch = std::make_unique<vg::Character>();
    for (std::uint64_t seed = 500; seed < 700; ++seed) {
      diceSource.seedWith(seed);
      chooser.seedWith(vg::ChooserSeed(seed));
      vg::MakeBatchCharacter(*data, vg::BatchAnswers{edition, {}, {}, "", {}}, dice, chooser, *ch,
                             nullptr);
      file += PageOf(*ch);
      expected.push_back(ShownJson(*ch));
    }
    const Read back = ReadAll(file);
    ASSERT_TRUE(back.faults.empty()) << "page " << back.faults[0].page << " "
                                     << back.faults[0].what;
    ASSERT_EQ(back.json.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(back.json[i], expected[i]) << "edition " << edition << ", page " << i + 1;
  }
}

// A character made by hand: `skills` held skills, `langs` languages, and a
// second career when `second`.
vg::Character Made(int skills, int langs, bool second) {
  vg::Character ch;
  vg::MainStats& t = ch.traits;
  t.name = "Ada Quist";
  t.player = "Sam";
  t.gender = vg::FEMALE;
  t.nationality = "Freeland";
  t.homeSystem = "Tau Ceti";
  t.homeWorld = "Haven";
  t.frontierCore = "Frontier";
  t.homeSize = "Large";
  t.gravity = "High-G  ";
  t.gravityVal = 1.5;
  t.body = "Endomorph";
  t.looks = "Plain";
  t.eyeSight = "Poor";
  t.hearing = "Exceptional";
  t.size = 9;
  t.endur = 21;
  t.det = 4;
  t.intel = 17;
  t.elo = 1;
  t.edu = 12;
  for (std::size_t e = 1; e <= 4; ++e) {
    t.strTable[e] = static_cast<std::int16_t>(3 + 4 * e);
    t.dexTable[e] = static_cast<std::int16_t>(20 - 4 * e);
  }
  t.strength = t.strTable[3];
  t.dex = t.dexTable[3];
  t.consciousness = 3;
  t.lifeLevel = 7;
  t.coolness = 12;
  t.mass = 78;
  t.encum = 40;
  t.throw_ = 120;
  t.bcd = 1.7;
  t.age = 47;
  t.birthYear = 2370;
  t.firstCareer = "Scout";
  t.firstTerms = 3;
  t.firstYears = 14;
  if (second) {
    t.secondCareer = "Merchant Spacer";
    t.secondTerms = 2;
    t.secondYears = 9;
  }
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    ch.skills[i] = {{}, -1};
    ch.langs[i] = {{}, -1};
  }
  for (int i = 1; i <= skills; ++i)
    ch.skills[static_cast<std::size_t>(i)] = {vg::String26("Skill number " + std::to_string(i)),
                                              static_cast<std::int16_t>(i % 11)};
  for (int i = 1; i <= langs; ++i)
    ch.langs[static_cast<std::size_t>(i)] = {vg::String26("Tongue " + std::to_string(i)), 0};
  return ch;
}

struct Shape {
  const char* name;
  int skills, langs;
  bool second;
};

class SheetShapes : public testing::TestWithParam<Shape> {};

TEST_P(SheetShapes, ReadsBackAsWritten) {
  const Shape& s = GetParam();
  const vg::Character ch = Made(s.skills, s.langs, s.second);
  const Read back = ReadAll(PageOf(ch));
  ASSERT_TRUE(back.faults.empty()) << back.faults[0].what;
  ASSERT_EQ(back.json.size(), 1u);
  EXPECT_EQ(back.json[0], ShownJson(ch));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetShapes,
    testing::Values(Shape{"NoSkillsNoLanguages", 0, 0, false},
                    Shape{"SecondCareer", 12, 3, true},
                    // 44 skills fill the left column; the rest go right.
                    Shape{"LeftColumnFullWithLanguages", 60, 5, false},
                    Shape{"LeftColumnFullNoLanguages", 50, 0, true},
                    Shape{"LeftColumnExactlyFull", 44, 2, false}),
    [](const testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

struct Broken {
  const char* name;
  int row;         // the row changed (1-based)
  std::string to;  // its new text
  int faultRow;
};

class BrokenPages : public testing::TestWithParam<Broken> {};

// Two good pages, the second one broken: one fault, naming page 2 and the row.
TEST_P(BrokenPages, NameThePageAndTheRow) {
  const Broken& b = GetParam();
  const std::string good = PageOf(Made(12, 3, false));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < good.size();) {
    const std::size_t end = good.find("\r\n", at);
    lines.push_back(good.substr(at, end - at));
    at = end + 2;
  }
  lines[static_cast<std::size_t>(b.row - 1)] = b.to;
  std::string broken;
  for (const std::string& l : lines) broken += l + "\r\n";
  const Read back = ReadAll(good + broken + good);
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].page, 2);
  EXPECT_EQ(back.faults[0].row, b.faultRow) << back.faults[0].what;
  EXPECT_EQ(back.json.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPages,
    testing::Values(
        Broken{"NoTitle", 2, "         VORTEL CHARACTER SHEET          11-30-2026", 2},
        Broken{"ModifierNotAQuarter", 7, "Str   7/+2  11/+2  15/+3  19/+4", 7},
        Broken{"AgeNotANumber", 10,
               "Size  9/+2    Consciousness = 3         Female       Age: old", 10},
        Broken{"NoYearsOfTheCareer", 18,
               "3 Scout                      14         Throw:       120 m", 18},
        Broken{"SkillLevelNotANumber", 23, "            Skill number 3  x", 23},
        Broken{"TextBelowTheSkills", 40, "stray", 40}),
    [](const testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

TEST(SheetReader, AShortFileOrABareLineFeedIsAFault) {
  const std::string good = PageOf(Made(3, 1, false));
  Read back = ReadAll(good + good.substr(0, 30 * 4));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].page, 2);
  EXPECT_EQ(back.json.size(), 1u);

  std::string bare = good;
  bare.erase(bare.find("\r\n"), 1);  // row 1 ends in LF alone
  back = ReadAll(bare);
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].row, 1);
}

}  // namespace
