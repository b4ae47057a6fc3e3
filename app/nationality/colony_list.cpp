/*
 * Turns the lines of a colony list into records and lets the user pick a home world from them.
 * PickColony first narrows the list to the colonies that fit the character's category, gravity
 * class and birth year, browses those by number, and copies the chosen one into the character's
 * record. Those three traits must therefore be set before it is called.
 */
#include "app/nationality/colony_list.h"

#include <string>

#include "app/data/data_formats.h"
#include "app/data/list_file.h"
#include "app/nationality/list_browser.h"
#include "base/number_reader.h"
#include "console/prompts.h"

namespace vg {

AColony ParseColonyLine(std::string_view line, std::int16_t number) {
  AColony c;
  c.nationality = ListField(line, COLONY_NATIONALITY);
  c.founded = vt::WholeNumberOrZero(ListField(line, COLONY_FOUNDED));
  c.systemName = ListField(line, COLONY_SYSTEM);
  c.worldName = ListField(line, COLONY_WORLD);
  c.location = ListField(line, COLONY_LOCATION);
  c.colonySize = ListField(line, COLONY_SIZE);
  // A gravity that does not read as a number becomes 0.0 instead of stopping the load.
  vt::RealRead gravity = vt::ReadReal(ListField(line, COLONY_GRAVITY));
  c.gravityVal = gravity.code == 0 ? gravity.value : 0.0;
  c.gravityClass =
      static_cast<std::uint8_t>(vt::WholeNumberOrZero(ListField(line, COLONY_CLASS)));
  c.number = number;
  return c;
}

std::vector<AColony> ParseColonies(std::string_view bytes, std::string_view fileName,
                                   LineFaults* faults) {
  return ParseRecords<AColony>(bytes, fileName, MAXCOLONIES, "colony", "colonies", ParseColonyLine,
                               ColonyLineFaults, faults);
}

ColonyList ParseColonyList(std::string_view bytes, std::string_view fileName) {
  return ColonyList::from(ParseColonies(bytes, fileName));
}

ColonyList ReadColonies(std::string_view folder, std::string_view fileName) {
  return ParseColonyList(ReadDataFile(folder, fileName), fileName);
}

// The category is compared by its first letter alone, so "Frontier" fits location "F". A colony
// founded in the birth year itself still fits: 2200 passes for a birth in 2200, 2201 does not.
bool ColonyFits(const AColony& colony, const MainStats& traits) {
  // Taking substr from position 0 is valid on an empty string too; the category is then empty and
  // matches only an empty location.
  std::string_view category = traits.frontierCore.view().substr(0, 1);
  return colony.location.view() == category &&
         colony.gravityClass == traits.gClass &&
         colony.founded <= traits.birthYear;
}

// Clears the screen first, so nothing of the colony shown before is left behind a shorter value.
void ShowColony(vt::Console& con, const AColony& colony) {
  constexpr int x = 20;
  con.clrScr();
  ShowNumberField(con, x, 4, "       Number", colony.number, 4, 0);
  ShowTextField(con, x, 6, "  Nationality", colony.nationality);
  ShowNumberField(con, x, 8, "  Founded    ", colony.founded, 4, 0);
  ShowTextField(con, x, 10, "  System Name", colony.systemName);
  ShowTextField(con, x, 12, "  World Name ", colony.worldName);
  ShowTextField(con, x, 14, "  Location   ", colony.location);
  ShowTextField(con, x, 16, "  Colony Size", colony.colonySize);
  ShowNumberField(con, x, 18, "  Gravity Val", colony.gravityVal, 4, 2);
  ShowNumberField(con, x, 20, "Gravity Class", colony.gravityClass, 1, 0);
  con.gotoXY(x, 22);
  con.write("Use up/down arrow keys to cycle colonies");
  con.gotoXY(x, 23);
  con.write("Press enter/return key to accept colony");
}

void PickColony(vt::Console& con, MainStats& traits, const ColonyList& read) {
  con.fullWindow();
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.clrScr();

  const ColonyTable& colonies = read.rows;
  const std::int16_t count = read.count;

  // The list holds table indexes, not copies of colonies, so the number the browser returns can
  // index the table directly.
  std::vector<std::int16_t> list = FittingColonies(read, traits);
  if (list.empty()) {
    // Better any home than none: say so, then offer the whole list.
    con.gotoXY(1, 12);
    con.writeln(NOCOLONYMESSAGE);
    con.gotoXY(1, 14);
    // The wait for a key has to come before the browser, because ShowColony clears the screen and
    // would wipe the message unread.
    vt::ReturnKey(con, "to see every colony", true);
    for (std::int16_t i = 1; i <= count; ++i) list.push_back(i);
  }

  std::int16_t chosen = BrowseList(
      con,
      [&](std::int16_t i) { ShowColony(con, colonies[static_cast<std::size_t>(i)]); },
      list);
  SetHome(traits, colonies[static_cast<std::size_t>(chosen)]);
}

// Rows count from 1, and the numbers come out in rising order. An empty result is how PickColony
// knows that nothing fits.
std::vector<std::int16_t> FittingColonies(const ColonyList& colonies, const MainStats& traits) {
  std::vector<std::int16_t> list;
  for (std::int16_t i = 1; i <= colonies.count; ++i) {
    if (ColonyFits(colonies.rows[static_cast<std::size_t>(i)], traits)) list.push_back(i);
  }
  return list;
}

// The colony's gravity value is copied but not its gravity class, location or founding year; the
// record's gClass stays as it was.
void SetHome(MainStats& traits, const AColony& home) {
  traits.nationality = home.nationality;
  traits.homeWorld = home.worldName;
  traits.homeSystem = home.systemName;
  traits.gravityVal = home.gravityVal;
  traits.homeSize = home.colonySize;
}

}  // namespace vg
