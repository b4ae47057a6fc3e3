// The colony list: reading it, one colony's page and the filtered browser
// that picks the character's home world.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/data/list_file.h"
#include "app/core/record.h"
#include "console/console.h"

namespace vg {

inline constexpr std::string_view COLONYFILE = "CLNYLIST.DAT";
// Shown when no colony fits the character, before the whole list is offered.
inline constexpr std::string_view NOCOLONYMESSAGE =
    "No colony on the list fits this character; every colony will be shown.";

struct AColony {
  String26 nationality;
  String26 systemName;
  String26 worldName;
  String26 colonySize;
  String26 location;
  double gravityVal = 0.0;
  std::int16_t number = 0;
  std::int16_t founded = 0;
  std::uint8_t gravityClass = 0;
};

using ColonyTable = Array1<AColony, MAXCOLONIES>;

using ColonyList = ListTable<AColony, MAXCOLONIES>;

// One data line as a colony, numbered `number`.  Numbers that are not wholly
// numbers read as 0.
AColony ParseColonyLine(std::string_view line, std::int16_t number);

// Every colony of the file's bytes, in file order, as the generator loads
// them: more than MAXCOLONIES lines throws vt::RunError(3, "<fileName> line
// <n>: more than 140 colonies"), and so does a line whose fields do not have
// their format (ColonyLineFaults), unless `faults` is given to take them.
std::vector<AColony> ParseColonies(std::string_view bytes, std::string_view fileName = COLONYFILE,
                                   LineFaults* faults = nullptr);

// The same as the table the colony step browses.
ColonyList ParseColonyList(std::string_view bytes, std::string_view fileName = COLONYFILE);

// Reads the colony list from `folder` (empty: the current directory).
ColonyList ReadColonies(std::string_view folder, std::string_view fileName = COLONYFILE);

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
