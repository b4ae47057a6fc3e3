// Generate: the steps of one run in their fixed order, from the title pages to
// the closing page.
#include "app/run/driver.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/body/body_steps.h"
#include "app/careers/career_steps.h"
#include "app/data/game_data.h"
#include "app/run/run_steps.h"
#include "app/sheet/sheet_steps.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"

namespace vg {

namespace {

// The keys read while it lives go to `log`.
class KeyRecording {
 public:
  KeyRecording(vt::Console& con, std::vector<std::uint8_t>& log) : con_(con) {
    con_.recordKeys(&log);
  }
  ~KeyRecording() { con_.recordKeys(nullptr); }
  KeyRecording(const KeyRecording&) = delete;
  KeyRecording& operator=(const KeyRecording&) = delete;

 private:
  vt::Console& con_;
};

}  // namespace

RunEnd Generate(vt::Console& con, Dice& dice, Character& ch, const GameData& data,
                RunFiling& filing, const std::function<SheetDate()>& today,
                RunProgress* progress) {
  // The answers: every key up to the sheet, from which the character code
  // makes the run again.  The keys after them change nothing on the page
  // (the sheet display's depend on the terminal's size).
  RunProgress own;
  if (progress == nullptr) progress = &own;
  *progress = RunProgress{};
  std::vector<std::uint8_t>& answers = progress->keys;
  std::optional<KeyRecording> recording;
  recording.emplace(con, answers);
  con.setMode(25);
  FirstScreen(con);
  WhichDBase(con, ch.skillFileName, ch.careerFileName);
  for (int n = 1; n <= MAXSKILLS; ++n) {
    ch.skills[n].name.clear();
    ch.skills[n].total = -1;
  }
  dice.seed();
  ch.traits.gender = PickGender(con, dice);
  SelectCategory(con, dice, ch.traits);
  GetBasicStats(con, dice, ch.traits);
  GetTermLengths(con, dice, ch.traits);
  MakeSkills(con, dice, ch.skills, ch.langs, ch.traits, data, ch.skillFileName.view(),
             ch.careerFileName.view());
  recording.reset();
  progress->answered = true;

  // The notice before the sheet.
  vt::Header(con);
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.writeln("The program will next show you as much of the character");
  con.writeln("sheet as will fit on the screen.  Don't worry the whole thing");
  con.writeln("will be in the output text file.");
  con.writeln();
  con.textColor(vt::color::LightMagenta);
  con.writeln("WHEN YOU ARE DONE LOOKING AT THE NEXT SCREEN PRESS ANY KEY!");
  con.textColor(vt::color::White);
  con.writeln();
  vt::ReturnKey(con, "to view the character.", true);

  con.setMode(vt::TextInfo::visibleY);
  RunEnd end;
  {
    vt::Screen page;
    end.date = today();
    progress->date = end.date;
    MakeSheet(page, ch.traits, ch.skills, ch.langs, end.date);
    con.textColor(vt::color::White);
    con.textBackground(vt::color::Black);
    ShowSheet(con, page);  // until a key goes on
    end.filed = filing.file(page, ch, end.date, answers, data.fingerprint);
    progress->filed = true;
  }
  con.clrScr();
  con.setMode(25);
  FinishedScreen(con, filing.outputs().pageFile);
  return end;
}

}  // namespace vg
