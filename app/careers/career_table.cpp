// The table of the careers open to the character, scrolled under a bar.
#include <algorithm>

#include "app/careers/careers.h"
#include "console/menu.h"
#include "console/scrolling_list.h"

namespace vg {
namespace {

constexpr int kTableRows = 24;  // rows 2..25
constexpr int kBarLeft = 5;
constexpr int kBarRight = 45;

void WriteCareer(vt::Console& con, const ACareer& c, int row) {
  con.gotoXY(5, row);
  con.write(c.branch.view());
  con.write(" / ");
  con.write(c.name.view());
}

}  // namespace

// RunCareers calls this again when the second career matches the first, so each call redraws the
// whole screen and overwrites both results.
void ChooseCareer(vt::Console& con, const CareerWork& work, std::uint8_t& branCar,
                  String26& careerName) {
  con.fullWindow();
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.clrScr();
  con.gotoXY(1, 1);
  con.write("Branch and Career Available Table");
  // Keeps the title on row 1 outside the area that scrolls.
  con.window(1, 2, vt::TextInfo::visibleX, 25);
  const int count = work.careerCount;
  const int rows = std::min(kTableRows, count);
  // Holds the bar's place and the scrolling; the two lambdas below do the drawing for it.
  vt::ScrollingList list(rows, count);
  auto write = [&](int row, int entry) { WriteCareer(con, work.careers[entry], row); };
  // The row counts within the window while the bar is drawn by screen row, and the window starts
  // on row 2, hence the added one.
  auto paint = [&](int row, int, bool bar) {
    vt::MakeBar(con, kBarLeft, row + 1, kBarRight, bar ? vt::BARATTR : vt::NORMALATTR);
  };
  for (int i = 1; i <= rows; ++i) write(i, i);
  con.markQuestion();
  for (;;) {
    list.paintBar(paint);
    con.offerBarMenu(list.barMenu(kBarLeft, kBarRight, 2));
    const vt::Key k = con.getKey();
    if (k == vt::keys::Up)
      list.up(con, write);
    else if (k == vt::keys::Down)
      list.down(con, write);
    else if (k == vt::keys::Enter) {
      con.markAnswer();
      break;
    }
  }
  // The entry is the career's index in the whole table, not the row on screen; callers use it to
  // index `work.careers`.
  branCar = static_cast<std::uint8_t>(list.entry());
  careerName = work.careers[branCar].name;
  con.fullWindow();
  con.textBackground(vt::color::Black);
  con.clrScr();
}

}  // namespace vg
