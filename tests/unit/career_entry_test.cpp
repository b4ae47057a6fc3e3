// Entering a career: categories, given points, granted languages and the
// specialty menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/careers/careers.h"
#include "career_fixture.h"
#include "case_names.h"
#include "console/menu.h"

namespace {

using careertest::Rig;
using careertest::Skill;

// One skill on entering a career: its category number (1 Primary, 2 Related, 3 Unrelated), its
// limits and points, then the level and next-level cost expected.
struct GivenCase {
  const char* what;
  int skillType, maxLevel, startLevel, given;
  int level, cost;
};

// Given points are priced as Primary whatever the skill's category, fixed at
// once, and what the levels up to maxLevel cannot absorb is lost.
TEST(StartCareer, SetsCategoriesAndSpendsGivenPoints) {
  // As Primary, levels 0, 1 and 2 cost one point each and level 3 costs two, so 4 points from -1
  // stop at level 2 with one left over. The cost shown afterwards is for the next level in the
  // skill's own category: 2 for Primary, 5 for Unrelated. At maxLevel it is 0.
  const std::vector<GivenCase> cases = {
      {"Primary, 4 points: 0,1,2 and one point dropped", 1, 10, -1, 4, 2, 2},
      {"Unrelated priced Primary, costed Unrelated after", 3, 10, -1, 4, 2, 5},
      {"points beyond maxLevel wasted", 2, 2, -1, 20, 2, 0},
      {"no given points: level kept, cost by category", 2, 10, 3, 0, 3, 4},
      {"from a level held before", 1, 10, 1, 2, 2, 2},
      {"one point on a Related skill buys level 0", 2, 10, -1, 1, 0, 1},
  };
  Rig rig;
  auto work = careertest::EmptyWork();
  vg::ACareer& c = careertest::AddCareer(*work, "Fleet", "Gunner");
  // All the cases share one career, a skill apiece. The tables count from 1, so case i is skill i
  // + 1 in workSkills, skillType and givenPoints alike.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const GivenCase& g = cases[i];
    vg::SkillEntry e = Skill("Skill " + std::to_string(i + 1), g.maxLevel, 1, 1);
    e.level = e.floorLevel = static_cast<std::int16_t>(g.startLevel);
    careertest::AddSkill(*work, e);
    c.skillType[i + 1] = static_cast<std::uint8_t>(g.skillType);
    c.givenPoints[i + 1] = static_cast<std::uint8_t>(g.given);
  }
  // No keys are queued, because this career has no specialties to ask about.
  vg::StartCareer(rig.con, *work, 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const vg::SkillEntry& e = work->workSkills[i + 1];
    EXPECT_EQ(e.category, cases[i].skillType);
    EXPECT_EQ(e.level, cases[i].level);
    EXPECT_EQ(e.floorLevel, cases[i].level);
    EXPECT_EQ(e.cost, cases[i].cost);
  }
}

// A level of 0 means the language was granted, -1 that it was not.
struct LangCase {
  const char* langInfo;
  int points;
  std::vector<int> levels;  // Anglic, Tessan, Morvic
};

class CareerLanguageCases : public ::testing::TestWithParam<LangCase> {};

TEST_P(CareerLanguageCases, GrantsPointsAndLanguages) {
  const LangCase& c = GetParam();
  Rig rig;
  auto work = careertest::SmallWork();
  // Starting from 1 instead of 0 shows that the career's points are added to those already held
  // and do not replace them.
  work->langPoints = 1;  // from an earlier career
  work->careers[2].langInfo = c.langInfo;
  vg::StartCareer(rig.con, *work, 2);
  EXPECT_EQ(work->langPoints, 1 + c.points);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(work->workLangs[i].level, c.levels[i - 1]) << work->workLangs[i].name.str();
    EXPECT_EQ(work->workLangs[i].floorLevel, c.levels[i - 1]);
  }
}

// The text starts with the points, then has names parted by '*'. " 2" counts as 2, but "3 " with
// the blank behind it gives 0, and "-1" takes a point away. A name that is not in the table ends
// the list: in "Morvic*Nowhere*Anglic" Morvic is granted and Anglic is not.
INSTANTIATE_TEST_SUITE_P(
    LangInfo, CareerLanguageCases,
    ::testing::Values(LangCase{" 2 00 Anglic*Morvic", 2, {0, -1, 0}},
                      LangCase{"3  00 Tessan", 0, {-1, 0, -1}},
                      LangCase{"-1 00 Klingish*Anglic", -1, {-1, -1, -1}},
                      LangCase{"02 00 Morvic*Nowhere*Anglic", 2, {-1, -1, 0}},
                      LangCase{" 0 00 ", 0, {-1, -1, -1}}),
    [](const auto& param) { return vgtest::CaseName(param.param.langInfo); });

// One specialty choice: the group's kind letter and points digit, the skill's own category and
// level before, then the category, level and menu wording expected after. kindText carries its own
// trailing blank, so that an empty one leaves no gap in the title.
struct KindCase {
  char letter, digit;
  int skillType, startLevel;
  int category, level;
  const char* kindText;
};

class SpecialtyKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(SpecialtyKindCases, ChosenSkillGetsItsKindAndPoints) {
  const KindCase& c = GetParam();
  Rig rig;
  auto work = careertest::SmallWork();
  vg::ACareer& career = work->careers[1];
  // Bit g - 1 of the mask puts a skill in group g, so 0x04 is group 3. The points digit and the
  // kind letter of that group are the third characters of their strings.
  for (int j : {2, 4, 6}) career.specMask[j] = 0x04;  // group 3
  career.skillType[4] = static_cast<std::uint8_t>(c.skillType);
  work->workSkills[4].level = work->workSkills[4].floorLevel = static_cast<std::int16_t>(c.startLevel);
  career.specPoints = std::string("00") + c.digit + "00000";
  career.specKinds = std::string("PP") + c.letter + "PPPPP";
  std::vector<std::string> screen;
  std::vector<int> bar;
  rig.keys.onWait = [&](vt::Console& con) {
    // Only the first wait is recorded, before Down moves the bar off row 4.
    if (!screen.empty()) return;
    for (int y = 1; y <= 8; ++y) screen.push_back(con.rowText(y));
    for (int x : {3, 4, 30, 31}) bar.push_back(con.cell(x, 4).attr & 0xF0);
  };
  // The choices are listed in skill order, 2, 4, 6, so one Down reaches skill 4.
  rig.keys.down().enter();  // the second choice: skill 4
  vg::StartCareer(rig.con, *work, 1);
  auto row = [](std::string s) { return s + std::string(80 - s.size(), ' '); };
  ASSERT_EQ(screen.size(), 8u);
  EXPECT_EQ(screen[2], row(std::string("Select a ") + c.kindText +
                           "specialty from this list of 3 choices"));
  EXPECT_EQ(screen[3], row("    Piloting"));
  EXPECT_EQ(screen[4], row("    Computers"));
  EXPECT_EQ(screen[5], row("    Tracking"));
  EXPECT_EQ(screen[6], row(""));
  EXPECT_EQ(bar, (std::vector<int>{0x00, 0x10, 0x10, 0x00}));  // blue over columns 4..30
  const vg::SkillEntry& e = work->workSkills[4];
  EXPECT_EQ(e.category, c.category);
  EXPECT_EQ(e.level, c.level);
  EXPECT_EQ(e.floorLevel, c.level);
  // The chosen skill leaves the group, while those passed over keep their bit.
  EXPECT_EQ(career.specMask[4], 0);
  EXPECT_EQ(career.specMask[2], 0x04);
  // The group is closed after the choice: its digit becomes 0 and its letter '-', even when the
  // digit was not a number.
  EXPECT_EQ(career.specPoints, "00000000");
  EXPECT_EQ(career.specKinds, "PP-PPPPP");
  EXPECT_EQ(rig.keys.remaining(), 0u);
}

// The chosen skill takes the category of the kind letter, in either case, and its points are
// priced by that category. T keeps the skill's own category.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialtyKindCases,
    ::testing::Values(
        KindCase{'P', '2', 3, -1, 1, 1, "Primary "},      // 1 + 1
        KindCase{'R', '4', 3, -1, 2, 2, "Related "},      // 1 + 1 + 2
        KindCase{'u', '5', 1, -1, 3, 1, "Unrelated "},    // 2 + 2, the fifth point dropped
        KindCase{'T', '3', 2, -1, 2, 1, ""},              // own Related: 1 + 1
        KindCase{'t', '3', 3, -1, 3, 0, ""},              // own Unrelated: 2
        KindCase{'P', '3', 3, 2, 1, 3, "Primary "},       // from level 2: level 3 costs 2
        KindCase{'R', 'x', 3, -1, 2, -1, "Related "}),    // not a digit: no points
    [](const auto& param) {
      // Test names must be unique and hold nothing but letters, digits and underscores, which the
      // minus sign of -1 would break.
      const KindCase& c = param.param;
      return std::string("Kind") + c.letter + "_Points" + c.digit + "_Own" +
             std::to_string(c.skillType) + "_From" + vgtest::CaseName(std::to_string(c.startLevel));
    });

// A skill chosen in one group is not offered in a later one; a group without
// skills shows no menu; the choices are made only once per career.
TEST(ChooseSpecialties, ChosenSkillLeavesLaterGroupsAndEmptyGroupsAreSkipped) {
  // Group 1 offers Melee and Survival, and Down picks Survival. Group 4 would offer Survival and
  // Linguistics, but Survival is taken, so one choice is left.
  Rig rig;
  auto work = careertest::SmallWork();
  vg::ACareer& career = work->careers[1];
  career.specMask[1] = 0x01;         // Melee: group 1
  career.specMask[3] = 0x01 | 0x08;  // Survival: groups 1 and 4
  career.specMask[5] = 0x08;         // Linguistics: group 4
  // The digits belong to groups 1 to 8 in order: 1 for group 1, 0 for group 2, 5 for group 3 and 1
  // for group 4. Groups 2 and 3 have no skill.
  career.specPoints = "10510000";    // group 2 has points but no skills
  career.specKinds = "PPPRPPPP";
  std::vector<std::string> titles;
  rig.keys.onWait = [&](vt::Console& con) { titles.push_back(con.rowText(3, 1, 60)); };
  rig.keys.down().enter().enter();
  vg::ChooseSpecialties(rig.con, *work, 1);
  // Three keys make three waits: two in the first menu, before and after Down, and one in the
  // second. That is why the first two titles are the same.
  ASSERT_EQ(titles.size(), 3u);
  auto t = [](std::string s) { return s + std::string(60 - s.size(), ' '); };
  EXPECT_EQ(titles[0], t("Select a Primary specialty from this list of 2 choices"));
  EXPECT_EQ(titles[1], t("Select a Primary specialty from this list of 2 choices"));
  EXPECT_EQ(titles[2], t("Select a Related specialty from this list of 1 choices"));
  EXPECT_EQ(work->workSkills[3].level, 0);  // Survival, 1 point at Primary
  EXPECT_EQ(work->workSkills[3].category, 1);
  EXPECT_EQ(work->workSkills[5].level, 0);  // Linguistics, 1 point at Related
  EXPECT_EQ(work->workSkills[5].category, 2);
  EXPECT_EQ(work->workSkills[1].level, -1);
  // The 5 of group 3 is cleared too, though no menu was shown for it and its letter stays P.
  EXPECT_EQ(career.specPoints, "00000000");
  EXPECT_EQ(career.specKinds, "-PP-PPPP");  // group 2 was skipped
  // Entering the same career again asks nothing (no keys are left).
  vg::ChooseSpecialties(rig.con, *work, 1);
  // The hook would have added a title at any further wait, so an unchanged count means no menu
  // came up.
  EXPECT_EQ(titles.size(), 3u);
}

}  // namespace
