// The edition menu: which skill and career files the run uses.
#include "app/run/run_steps.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

void WhichDBase(vt::Console& con, String26& skillFileName, String26& careerFileName) {
  vt::Header(con);
  vt::Instruct(con, " Select which Career/Skill Database");
  con.writeln("      Basic Rules ( RPG's Rover's Manual)");
  con.writeln("      Basic Rules + Kalembra and Solvane Sourcebooks");
  con.writeln();
  std::uint8_t choice = vt::ActiveMenu(con, 7, 4, 48, 2);
  skillFileName = "SKILLS.DAT";
  careerFileName = "CAREERS.DAT";
  if (choice == 2) {
    skillFileName = "SKILLSX.DAT";
    careerFileName = "CAREERSX.DAT";
  }
}

}  // namespace vg
