// The two-pane screen on which skill points and language points are spent.
#pragma once

#include <cstdint>
#include <limits>

#include "app/core/record.h"
#include "app/data/work_tables.h"
#include "console/console.h"

namespace vg {

struct PaneRect {
  std::uint8_t x1, y1, x2, y2;
};
// Pane 1: information; pane 2: the list.
inline constexpr PaneRect PANES[2] = {{42, 2, 78, 24}, {2, 2, 39, 24}};
// Text colour by category 1..3, and the normal text colour.
inline constexpr std::int16_t SKILLCOLOR[4] = {vt::color::Green, vt::color::Yellow,
                                                vt::color::LightRed, vt::color::White};

// The points that buy the entry's next level; more than any points when it
// has none to buy (at its maxLevel, or a level the cost table does not
// price, as an entry made up in memory may ask for).
inline int RaisePrice(const SkillEntry& e) {
  return e.level < e.maxLevel && HasSkillCost(e.category, e.level + 1)
             ? int{e.cost}
             : std::numeric_limits<int>::max();
}
// Whether the free points buy the entry's next level.
inline bool CanRaise(const SkillEntry& e, const CareerWork& work) {
  return RaisePrice(e) <= work.freePoints;
}
// Buys the next level when the points allow (what the Right arrow does).
bool RaiseLevel(SkillEntry& e, CareerWork& work);

void FramePane(vt::Console& con, int pane);
void SplitScreen(vt::Console& con);
void UsePane(vt::Console& con, int pane);
void ShowSkillLine(vt::Console& con, const SkillEntry& entry);
// Pane 2: lines 1..min(23, showCount) with table[showList[i]].
void ShowSkillList(vt::Console& con, const SkillTable& table, const CareerWork& work);
// Pane 1, cleared and redrawn.
void ShowTermInfo(vt::Console& con, const CareerWork& work, const MainStats& traits);
// Runs the screen until the user confirms; changes level/cost of the shown
// entries of `table` and work.freePoints.
void SpendPoints(vt::Console& con, SkillTable& table, CareerWork& work,
                 const MainStats& traits);

// The whole screen: both panes drawn afresh for the entries work.showList
// names and the points work holds, then SpendPoints until the user is done.
void RunSpendingScreen(vt::Console& con, SkillTable& table, CareerWork& work,
                       const MainStats& traits);

}  // namespace vg
