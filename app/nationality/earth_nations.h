// The Earth-nations list: reading it, one nation's page and the step that
// picks the character's Earth nation or looks up its native languages.
#pragma once

#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "app/data/list_file.h"
#include "app/core/record.h"
#include "console/console.h"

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

// Index of the first nation among 1..count whose country is `name` (cut to
// 26 characters), else count + 1.
std::int16_t FindNation(const NationTable& nations, std::int16_t count,
                        std::string_view name);

// Trims the colony's nationality and empties natLang; true when the
// nationality is open ("*") and a nation must be picked.
bool NeedsNation(MainStats& traits);
// The picked nation and its languages.
void SetNation(MainStats& traits, const ANation& picked);
// natLang of the nation named as the nationality, when the list has it.
void LookUpNation(MainStats& traits, const NationList& list);

// One nation's page on a cleared screen.
void ShowNation(vt::Console& con, const ANation& nation);

// Settles `nationality` and `natLang`: the nation browser for an open ("*")
// nationality, else a look-up of the nationality in the list.
void PickNation(vt::Console& con, MainStats& traits, const NationList& list);

}  // namespace vg
