// Background skills: points from Education, the list by origin, Primary
// prices, and what was bought staying fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/careers/careers.h"
#include "career_fixture.h"
#include "case_names.h"

namespace {

using careertest::InfoRow;
using careertest::Line;
using careertest::ListRow;
using careertest::Rig;

// One Education value and the points it should give: half of it, rounded up, so 7 gives (7 + 1) /
// 2 = 4.
struct EduCase {
  int edu;
  int points;
};

class BackgroundPointCases : public ::testing::TestWithParam<EduCase> {};

TEST_P(BackgroundPointCases, PointsComeFromEducation) {
  const EduCase& c = GetParam();
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats traits;
  traits.edu = static_cast<std::int16_t>(c.edu);
  traits.age = 18;
  traits.frontierCore = "Core";
  std::vector<std::string> pane;
  // The callback reads the screen only while `pane` is empty, so it keeps what stood there at the
  // first wait for a key, before the typed keys could change it. Row 4 is left out and goes
  // unchecked.
  rig.keys.onWait = [&](vt::Console& con) {
    if (pane.empty())
      for (int r : {1, 2, 3, 5, 6}) pane.push_back(InfoRow(con, r));
  };
  rig.keys.type("q").type("y");
  vg::DoBackground(rig.con, *work, traits);
  // Pads to two columns as the screen does: 4 becomes " 4", 10 stays "10".
  auto two = [](int n) { return (n < 10 ? " " : "") + std::to_string(n); };
  const std::vector<std::string> want = {"Background", "Turning Point:  0",
                                         "Age at end of this term: 18",
                                         "Career Skill Points   = " + two(c.points),
                                         "Points Remaining Free = " + two(c.points)};
  // Nothing has been bought at the first wait, so both point lines show the same number.
  EXPECT_EQ(pane, want);
  EXPECT_EQ(work->careerPoints, c.points);
  EXPECT_EQ(traits.career, "Background");
}

// Odd and even neighbours pin the rounding: 1 and 2 both give 1, 7 and 8 both give 4.
INSTANTIATE_TEST_SUITE_P(Edu, BackgroundPointCases,
                         ::testing::Values(EduCase{1, 1}, EduCase{2, 1}, EduCase{7, 4},
                                           EduCase{8, 4}, EduCase{15, 8}, EduCase{20, 10}),
                         [](const auto& param) { return "Edu" + std::to_string(param.param.edu); });

// `shown` holds the skills in screen order, from row 1 down; the comparison fails if the order
// changes.
struct OriginCase {
  const char* frontierCore;
  std::vector<std::string> shown;
};

class OriginCases : public ::testing::TestWithParam<OriginCase> {};

// Only exactly "Core" sees the Core list; everything else the Frontier one.
TEST_P(OriginCases, ListsTheSkillsOfTheOrigin) {
  const OriginCase& c = GetParam();
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats traits;
  traits.edu = 6;
  traits.frontierCore = c.frontierCore;
  std::vector<std::string> rows;
  rig.keys.onWait = [&](vt::Console& con) {
    if (rows.empty())
      for (int r = 1; r <= 6; ++r) rows.push_back(ListRow(con, r));
  };
  rig.keys.type("q").type("y");
  vg::DoBackground(rig.con, *work, traits);
  // The expected list is filled up with blank rows to six, so a stray line below the last skill
  // also fails.
  std::vector<std::string> want;
  for (const std::string& n : c.shown) want.push_back(Line(n, "   ", "  1", "  -"));
  while (want.size() < 6) want.push_back(std::string(36, ' '));
  EXPECT_EQ(rows, want);
  EXPECT_EQ(work->showCount, c.shown.size());
  // The list counts from 1, so with four skills shown the entries from 5 up must be 0.
  for (std::size_t i = c.shown.size() + 1; i <= vg::MAXSKILLS; ++i)
    EXPECT_EQ(work->showList[i], 0) << i;
  // Goes over all skills of the work, including those the origin does not list.
  for (int i = 1; i <= work->skillCount; ++i) {
    EXPECT_EQ(work->workSkills[i].category, 1);
    EXPECT_EQ(work->workSkills[i].cost, 1);
  }
}

// The names go through `CaseName` because GoogleTest does not accept an empty test name, which the
// last origin would give.
INSTANTIATE_TEST_SUITE_P(
    Origins, OriginCases,
    ::testing::Values(
        OriginCase{"Core", {"Melee", "Piloting", "Computers", "Linguistics"}},
        OriginCase{"Frontier", {"Melee", "Survival", "Linguistics", "Tracking"}},
        OriginCase{"core", {"Melee", "Survival", "Linguistics", "Tracking"}},
        OriginCase{"", {"Melee", "Survival", "Linguistics", "Tracking"}}),
    [](const auto& param) { return vgtest::CaseName(param.param.frontierCore); });

TEST(Background, BoughtLevelsAreFixedAndLeftoverPointsLost) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats traits;
  traits.edu = 9;  // 5 points
  // The origin decides the rows the keys land on: Melee, Survival, Linguistics, Tracking. One down
  // reaches Survival, two more reach Tracking.
  traits.frontierCore = "Frontier";
  // Survival (second line) to level 2 at 1 + 1 + 1, Tracking to 0 at 1: one left.
  rig.keys.down().right(3).down(2).right().type("e").type("y");
  vg::DoBackground(rig.con, *work, traits);
  const int survival = vg::FindSkill(*work, "Survival");
  const int tracking = vg::FindSkill(*work, "Tracking");
  EXPECT_EQ(work->workSkills[survival].level, 2);
  EXPECT_EQ(work->workSkills[survival].floorLevel, 2);
  EXPECT_EQ(work->workSkills[survival].cost, 2);  // level 3 at Primary
  EXPECT_EQ(work->workSkills[tracking].level, 0);
  // A skill bought to level 0 is held at 0, which is not the same as an unbought one.
  EXPECT_EQ(work->workSkills[tracking].floorLevel, 0);
  EXPECT_EQ(work->freePoints, 1);
  // Skills that were not bought must also have their floor at their present level.
  for (int i = 1; i <= work->skillCount; ++i)
    EXPECT_EQ(work->workSkills[i].floorLevel, work->workSkills[i].level);
}

}  // namespace
