// The format of every data file, checked in one place: the generator's load
// refuses the first fault of a file (vt::RunError 3, before the first page)
// and `vortel-data check` lists every one.  Each check gives the faults of
// one record or line as "<field> <value> <why>"; the caller names the file
// and the record or line.
//
// What the format asks, file by file:
// - every record file: a length byte within its field's capacity and no
//   control character in a text (DecodeSkill, DecodeCareer, DecodeLang);
//   the named records fill the first records without a gap (RecordGap);
// - SKILLS.DAT, SKILLSX.DAT: maxLevel 0..10 (CheckSkill);
// - CAREERS.DAT, CAREERSX.DAT (CheckCareer): a coolBonus the sheet can show,
//   skillType 1..3 for every loaded skill, a P/R/U/T kind letter and a digit
//   of specPoints for every group that has skills, no group larger than
//   MAXSPECGROUP or holding a skill beyond the loaded ones, and langInfo
//   points (characters 1-2) that read as a number;
// - CLNYLIST.DAT (ColonyLineFaults): the year founded a whole number above
//   0, the location C or F, the gravity a number of g from 0, the gravity
//   class 1..4, no control character in a text;
// - EARTHNAT.DAT (NationLineFaults): a region code of the region table, no
//   control character in a text;
// - both lists: a record after the heading, no more than their tables hold
//   (ListRecords, list_file.h).
// NAMES.DAT, which only the batch reads, has its checks with its reader
// (ParseNameLists, app/nationality/name_lists.h).
// What the data says beyond its format (enough careers, names that match
// between files, gravities within their class, ...) is vortel-data check's
// alone: the generator can take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/data_records.h"

namespace vg {

// The values a loaded skill must keep to (maxLevel 0..10).
Faults CheckSkill(const SkillFileRec& rec);

// The sheet writes the coolness after "Coolness Under Fire = " (row 13,
// columns 15..36) and before "Eyesight: " at column 41: four columns, so
// -999..9999.  A character's coolness is 1d6 plus the coolBonus of each term
// after which the careers go on, at most five (the sixth term always ends
// them), so every coolBonus must keep 1 + 5 * bonus and 6 + 5 * bonus in
// that range.
inline constexpr int COOLNESSLOWEST = -999;
inline constexpr int COOLNESSHIGHEST = 9999;
inline constexpr int COOLBONUSTERMS = 5;
inline constexpr int COOLBONUSLOWEST = -((1 - COOLNESSLOWEST) / COOLBONUSTERMS);
inline constexpr int COOLBONUSHIGHEST = (COOLNESSHIGHEST - 6) / COOLBONUSTERMS;
static_assert(1 + COOLBONUSTERMS * COOLBONUSLOWEST >= COOLNESSLOWEST);
static_assert(6 + COOLBONUSTERMS * COOLBONUSHIGHEST <= COOLNESSHIGHEST);

// The values a career in use must keep to, against `skillCount` loaded
// skills (see the list at the top).
Faults CheckCareer(const ACareer& rec, int skillCount);

// The first gap among the names of a record file's records, in file order:
// an empty name before a named record.  The tables count the names, so a
// gap would show an empty record and hide the last one.  "<fileName> record
// <i>: an empty name before the named record <j> ("<name>"); the <records>
// must fill the first records without a gap"; nothing when there is none.
std::optional<std::string> RecordGap(std::string_view fileName,
                                     const std::vector<std::string>& names,
                                     std::string_view records);

// The faults of format of one data line of CLNYLIST.DAT, in column order.
Faults ColonyLineFaults(std::string_view line);
// The faults of format of one data line of EARTHNAT.DAT, in column order.
Faults NationLineFaults(std::string_view line);

}  // namespace vg
