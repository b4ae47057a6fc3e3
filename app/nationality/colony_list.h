// The colony list in the run: the colonies that fit a character, one
// colony's page and the filtered browser that picks the home world (the
// list's records and their reading: app/data/colony_records.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/colony_records.h"
#include "console/console.h"

namespace vg {

// Shown when no colony fits the character, before the whole list is offered.
inline constexpr std::string_view NOCOLONYMESSAGE =
    "No colony on the list fits this character; every colony will be shown.";

// Whether a colony suits a character of this category, gravity class and
// birth year.
bool ColonyFits(const AColony& colony, const MainStats& traits);

// The numbers (1-based) of the colonies that fit the character, in list order.
std::vector<std::int16_t> FittingColonies(const ColonyList& list, const MainStats& traits);
// The chosen colony's world copied into the record.
void SetHome(MainStats& traits, const AColony& home);

// One colony's page on a cleared screen.
void ShowColony(vt::Console& con, const AColony& colony);

// The colony browser over the colonies that fit the character; copies the
// chosen world into the record.
void PickColony(vt::Console& con, MainStats& traits, const ColonyList& list);

}  // namespace vg
