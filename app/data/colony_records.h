// The colony list's records (CLNYLIST.DAT) and their reading.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/list_file.h"

namespace vg {

inline constexpr std::string_view COLONYFILE = "CLNYLIST.DAT";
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

// The file's records: its name, its capacity and words, its lines read and
// checked, as ParseColonies and the rest below use them.
extern const ListFormat<AColony, MAXCOLONIES> COLONYLIST;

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

}  // namespace vg
