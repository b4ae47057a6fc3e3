// The background skills: the core and frontier lists, the points to spend on
// them and the levels they end at.
#include "app/careers/careers.h"
#include "app/careers/spending_screen.h"

namespace vg {
namespace {

// Shared by both origin lists; `flag` picks the field that decides. The category is reset for the
// whole table, not just for the skills listed.
template <class Flag>
void ListFlagged(SkillTable& table, int skillCount, ShowList& list,
                 std::uint8_t& count, Flag flag) {
  SetCategory(table, skillCount, 1);
  // Clears entries left from an earlier list, so the places beyond `count` hold 0, which is no
  // skill index.
  for (int i = 1; i <= MAXSKILLS; ++i) list[i] = 0;
  count = 0;
  // Entries are packed from 1: if only skills 2 and 5 are flagged, list[1] is 2, list[2] is 5 and
  // `count` is 2.
  for (int i = 1; i <= skillCount; ++i)
    if (flag(table[i]) != 0) list[++count] = static_cast<std::uint8_t>(i);
}

}  // namespace

void ListCoreSkills(SkillTable& table, int skillCount, ShowList& list,
                    std::uint8_t& count) {
  ListFlagged(table, skillCount, list, count,
              [](const SkillEntry& e) { return e.coreFlag; });
}

void ListFrontierSkills(SkillTable& table, int skillCount, ShowList& list,
                        std::uint8_t& count) {
  ListFlagged(table, skillCount, list, count,
              [](const SkillEntry& e) { return e.frontierFlag; });
}

std::int16_t BackgroundPoints(std::int16_t edu) {
  // Adding one first rounds halves up: an `edu` of 7 and one of 8 both give 4 points.
  return static_cast<std::int16_t>((edu + 1) / 2);
}

void DoBackground(vt::Console& con, CareerWork& work, MainStats& traits) {
  StartBackground(work, traits);
  RunSpendingScreen(con, work.workSkills, work, traits);
  FixSkillLevels(work);
}

// Called after the background and after each term, so the floor rises to whatever the finished
// round reached.
void FixSkillLevels(CareerWork& work) {
  for (int i = 1; i <= work.skillCount; ++i) {
    SkillEntry& e = work.workSkills[i];
    e.floorLevel = e.level;
  }
}

void StartBackground(CareerWork& work, MainStats& traits) {
  traits.career = "Background";
  work.careerPoints = BackgroundPoints(traits.edu);
  work.freePoints = work.careerPoints;
  // Any value other than "Core" gets the frontier list.
  if (traits.frontierCore == "Core")
    ListCoreSkills(work.workSkills, work.skillCount, work.showList, work.showCount);
  else
    ListFrontierSkills(work.workSkills, work.skillCount, work.showList, work.showCount);
}

}  // namespace vg
