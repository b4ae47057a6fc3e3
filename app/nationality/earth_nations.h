// The Earth-nations list in the run: one nation's page and the step that
// picks the character's Earth nation or looks up its native languages (the
// list's records and their reading: app/data/nation_records.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/nation_records.h"
#include "console/console.h"

namespace vg {

// Index of the first nation among 1..count whose country is `name` (cut to
// 26 characters), else count + 1.
std::int16_t FindNation(const NationTable& nations, std::int16_t count,
                        std::string_view name);

// Whether a colony's nationality (without trailing blanks) is open to
// every Earth nation ("*..."): no character keeps it, each picks a nation.
inline bool OpenNationality(std::string_view nationality) {
  return !nationality.empty() && nationality[0] == '*';
}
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
