// The Earth-nations list's records (EARTHNAT.DAT), their reading and the
// names of their regions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/list_file.h"

namespace vg {

inline constexpr std::string_view NATIONFILE = "EARTHNAT.DAT";

struct ANation {
  bool hasColony = false;
  PString<3> region;
  String26 country;
  String26 languages;
  std::int16_t number = 0;
};

using NationTable = Array1<ANation, MAXNATIONS>;

using NationList = ListTable<ANation, MAXNATIONS>;

// One data line as a nation, numbered `number`.
ANation ParseNationLine(std::string_view line, std::int16_t number);

// The file's records: its name, its capacity and words, its lines read and
// checked, as ParseNations and the rest below use them.
extern const ListFormat<ANation, MAXNATIONS> NATIONLIST;

// Every nation of the file's bytes, in file order, as the generator loads
// them: more than MAXNATIONS lines throws vt::RunError(3, "<fileName> line
// <n>: more than 128 nations"), and so does a line whose fields do not have
// their format (NationLineFaults), unless `faults` is given to take them.
std::vector<ANation> ParseNations(std::string_view bytes, std::string_view fileName = NATIONFILE,
                                  LineFaults* faults = nullptr);

// The same as the table the nation step looks in.
NationList ParseNationList(std::string_view bytes, std::string_view fileName = NATIONFILE);

// Reads the nations list from `folder` (empty: the current directory).
NationList ReadNations(std::string_view folder, std::string_view fileName = NATIONFILE);

// The region name shown for a code that is not in the region table.
inline constexpr std::string_view UNKNOWNREGION = "Unknown";
// The region name shown for a region code (UNKNOWNREGION when not in the
// table).
std::string_view RegionName(std::string_view code);

}  // namespace vg
