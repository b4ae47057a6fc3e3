// The Earth nations in the run: one nation's page, the nation browser and the
// look-up of a nationality's languages.
#include "app/nationality/earth_nations.h"

#include "app/nationality/list_browser.h"
#include "console/prompts.h"

namespace vg {

std::int16_t FindNation(const NationTable& nations, std::int16_t count,
                        std::string_view name) {
  // The name is put into the String26 type before comparing, so an overlong name is cut first and
  // can still match.
  String26 wanted = name;
  for (std::int16_t i = 1; i <= count; ++i) {
    if (nations[static_cast<std::size_t>(i)].country == wanted) return i;
  }
  // A miss is count + 1, not 0 or -1, so callers must compare the result with count before using
  // it as an index.
  return static_cast<std::int16_t>(count + 1);
}

void ShowNation(vt::Console& con, const ANation& nation) {
  constexpr int x = 20;
  con.clrScr();
  ShowNumberField(con, x, 4, "  Number        ", nation.number, 4, 0);
  ShowTextField(con, x, 6, "  Country       ", nation.country);
  ShowTextField(con, x, 8, "  Region        ", RegionName(nation.region));
  ShowTextField(con, x, 10, "  Language(s)   ", nation.languages);
  // The colony line appears only for nations with the flag; otherwise row 14 stays blank from the
  // clearing above.
  if (nation.hasColony) {
    ShowTextField(con, x, 14, "  Has colony(s) ", "Beyond Sol system");
  }
  con.gotoXY(x, 18);
  con.writeln("  Use up/down arrows to scroll choices");
  con.gotoXY(x, 19);
  con.writeln("  Press enter/return to confirm/accept");
}

void PickNation(vt::Console& con, MainStats& traits, const NationList& list) {
  const NationTable& nations = list.rows;
  const std::int16_t count = list.count;
  if (NeedsNation(traits)) {
    std::vector<std::int16_t> shown;
    // Every nation is offered, with no filter; the numbers are table indexes, so the chosen one is
    // used directly below.
    for (std::int16_t i = 1; i <= count; ++i) shown.push_back(i);
    std::int16_t chosen = BrowseList(
        con,
        [&](std::int16_t i) { ShowNation(con, nations[static_cast<std::size_t>(i)]); },
        shown);
    SetNation(traits, nations[static_cast<std::size_t>(chosen)]);
  } else {
    LookUpNation(traits, list);
  }
}

bool NeedsNation(MainStats& traits) {
  traits.nationality = vt::CEW(traits.nationality);
  traits.natLang.clear();
  return OpenNationality(traits.nationality.view());
}

void SetNation(MainStats& traits, const ANation& picked) {
  traits.nationality = picked.country;
  traits.natLang = picked.languages;
}

void LookUpNation(MainStats& traits, const NationList& list) {
  const std::int16_t found = FindNation(list.rows, list.count, traits.nationality);
  // Without this test a miss would read the row after the last nation. On a miss natLang keeps its
  // value, which is empty when called from PickNation.
  if (found <= list.count) traits.natLang = list.rows[static_cast<std::size_t>(found)].languages;
}

}  // namespace vg
