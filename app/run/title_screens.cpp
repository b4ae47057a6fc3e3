// The title pages and the closing page that names the output file.
#include "app/run/run_steps.h"
#include "console/prompts.h"

namespace vg {

namespace {

// Draws the fixed text of a run's first two pages and of its last page. The pages share the
// console's colour state, which stays as set until it is changed, so each one sets its colours
// again after the header and ends by waiting in ReturnKey. Generate shows the first two before any
// question is asked, and the last only after the character has been filed. The closing page takes
// its file name from ShownFileName, so a long path cannot push a row too wide.
void Line(vt::Console& con, std::string_view text) { con.writeln(text); }

}  // namespace

// Runs while Generate is recording keys, so the keys that answer both prompts become part of the
// character code. Adding or dropping a prompt here would shift every later key when an existing
// code is replayed.
void FirstScreen(vt::Console& con) {
  // Page 1: the notice.
  vt::Header(con);
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  Line(con, "This character generator is written and maintained by the vortelgen developers.");
  Line(con, "");
  Line(con, "The VORTEL game, its setting, rules and terms belong to their owners.  This");
  Line(con, "program is not an official product and is not endorsed by them; it uses their");
  Line(con, "material only as far as a player needs it to build a character.");
  Line(con, "");
  Line(con, "Please read the following before you go on:");
  con.textColor(vt::color::LightRed);
  Line(con, "THIS SOFTWARE IS PROVIDED AS IS, WITHOUT WARRANTY OF ANY KIND, EXPRESS OR");
  Line(con, "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,");
  Line(con, "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL THE");
  Line(con, "AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM, OUT");
  Line(con, "OF OR IN CONNECTION WITH THE SOFTWARE OR ITS USE, INCLUDING ANY LOSS OF DATA");
  Line(con, "OR ANY CHARACTER LOST TO THE DICE.");
  con.textColor(vt::color::White);
  Line(con, "");
  Line(con, "This program is free software under the MIT licence (see the file LICENSE):");
  Line(con, "you may copy, change and share it, and sell copies, as long as its copyright");
  Line(con, "and licence notice go with them.");
  Line(con, "Characters you make with it are yours to use in your own games.");
  Line(con, "");
  Line(con, "Thanks to every player and game master who tested it and sent corrections.");
  Line(con, "");
  vt::ReturnKey(con, "to continue.", true);

  // Page 2: how the menus work, and where the rules differ.
  vt::Header(con);
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.write("All screens with a ");
  // Only the sample words get the blue bar. The background goes back to black before the rest of
  // the row is written, or the blue would carry on down the page.
  con.textBackground(vt::color::Blue);
  con.write("blue highlight bar( like this)");
  con.textBackground(vt::color::Black);
  con.writeln(" operate this way:");
  Line(con, "use the up and down arrow keys to select your choice,");
  Line(con, "then press the enter/return key to confirm/accept it.");
  Line(con, "");
  con.textColor(vt::color::LightRed);
  Line(con, "Deviations from the generation rules in the various paper rpg rulebooks:");
  con.textColor(vt::color::White);
  Line(con, "1) Female's Consciousness & Life Levels calculated by rule's mass formula,");
  Line(con, "   yet final reported mass calculated ( size * 2) + 40 + body type modifier.");
  Line(con, "");
  Line(con, "2) Sea Military, Interface Military, Independent Trader, ");
  Line(con, "   and Smuggler/Pirate careers receive English for free.");
  Line(con, "");
  Line(con, "3) Academics receive 1 skill point in each of their three academic specialties.");
  Line(con, "");
  Line(con, "4) The Info Warrior career was added for this program; no rulebook has it.");
  Line(con, "");
  Line(con, "5) For more details see the readme.txt file that came with the software.");
  Line(con, "");
  Line(con, "Comments, corrections and requests for permission to republish are welcome");
  Line(con, "on the vortelgen project's issue tracker, where the source is kept as well.");
  Line(con, "");
  vt::ReturnKey(con, "to continue.", true);
}

// The result is never longer than `width`: three dots plus at most width - 3 characters. A name
// that has to be cut needs a width of at least 3, since the subtraction is unsigned.
std::string ShownFileName(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  // Keep the end of the path, from a folder boundary when one fits.
  std::string_view tail = name.substr(name.size() - (width - 3));
  const auto slash = tail.find('/');
  // With width 29, "/games/vortel/characters/output.txt" (35 characters) leaves the tail
  // "rtel/characters/output.txt", and cutting to its first slash gives
  // ".../characters/output.txt". A slash that ends the tail is not used, as nothing of the name
  // would remain after it.
  if (slash != std::string_view::npos && slash + 1 < tail.size()) tail.remove_prefix(slash);
  return "..." + std::string(tail);
}

void FinishedScreen(vt::Console& con, std::string_view outputFile) {
  // Rows 6 and 11 hold the name with 50 columns of text around it.
  const std::string name = ShownFileName(outputFile, 79 - 50);
  con.write('\a');
  vt::Header(con);
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  Line(con, "The program is done.");
  Line(con, "");
  Line(con, "Your character has been saved( attached) at the end of the file called");
  Line(con, name + " ( the program will create the file if not found).");
  Line(con, "");
  Line(con, "Additional characters are just added at the end of the file.");
  Line(con, "");
  Line(con, "You should either cut and paste the characters into permanent files,");
  Line(con, "or just rename " + name + " before running the software again.");
  Line(con, "");
  Line(con, "This output file is designed for non-proportional printing.");
  Line(con, "");
  Line(con, "Try Win3.11/Win95 Notepad, or your own word processor to print it.");
  Line(con, "Use tiny margins ( left,right, top, and bottom) and it will fit on one page.");
  Line(con, "");
  // Recording stopped before the sheet, so this key is in no character code; a replay supplies an
  // Enter of its own here.
  vt::ReturnKey(con, "to exit program.", true);
}

}  // namespace vg
