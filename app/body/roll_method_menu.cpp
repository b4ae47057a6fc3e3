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

}  // namespace vg
