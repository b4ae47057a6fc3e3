// The menu of who rolls, the dice or the user, and the prompt for a roll the
// user made.
#include "app/body/roll_method_menu.h"

#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

std::uint8_t AskRollMethod(vt::Console& con, std::string_view question) {
  vt::Header(con);
  vt::Instruct(con, question);
  con.writeln("      Determine Randomly");
  con.writeln("      User Enters Rolls");
  con.writeln();
  return vt::ActiveMenu(con, 7, 4, 19, 2);
}

std::int16_t AskRolledNumber(vt::Console& con, std::string_view instruction, int row,
                             std::string_view label, int column,
                             std::int16_t (*read)(std::string_view), std::int16_t least,
                             std::int16_t most) {
  vt::String80 tS;
  std::int16_t iV = 0;
  std::int16_t eV = 0;
  for (;;) {
    tS.clear();
    iV = 0;
    con.gotoXY(1, 7);
    vt::Instruct(con, instruction);
    con.gotoXY(1, row);
    con.writeln(label);
    vt::GetField(con, column, row, tS, 2, false, iV, eV);
    const std::int16_t value = read(tS.view());
    if (value >= least && value <= most) return value;
  }
}

}  // namespace vg
