/*
 * Shows the careers as a list under a title and lets the user move a bar with Up and Down until
 * Enter takes the career under it. `cursor` is the bar's row in the window and `top` the number of
 * careers scrolled off above, so `cursor + top` is the career's index. The index and the name go
 * back through the reference parameters.
 */
#include <algorithm>

#include "app/careers.h"
#include "console/menu.h"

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

void ChooseCareer(vt::Console& con, const CareerWork& work, std::uint8_t& branCar,
                  String26& careerName) {
  con.fullWindow();
  con.textColor(15);
  con.textBackground(0);
  con.clrScr();
  con.gotoXY(1, 1);
  con.write("Branch and Career Available Table");
  con.window(1, 2, vt::kColumns, 25);
  const int count = work.careerCount;
  const int rows = std::min(kTableRows, count);
  // Zero when all careers fit, which turns scrolling off.
  const int maxTop = count - rows;
  int cursor = 1, prev = 1, top = 0;
  for (int i = 1; i <= rows; ++i) WriteCareer(con, work.careers[i], i);
  for (;;) {
    // `prev` is the row where the old bar now stands; on the first pass it equals `cursor` and
    // nothing needs clearing.
    if (prev != cursor) vt::MakeBar(con, kBarLeft, prev + 1, kBarRight, vt::NORMALATTR);
    vt::MakeBar(con, kBarLeft, cursor + 1, kBarRight, vt::BARATTR);
    con.waitForKey();
    bool extended = false;
    const std::uint8_t k = vt::GetKey(con, extended);
    if (extended && k == vt::scan::Up) {
      prev = cursor;
      if (--cursor == 0) {
        cursor = 1;
        if (top > 0) {
          con.gotoXY(1, 1);
          con.insLine();
          --top;
          // The inserted line pushed the old bar down to row 2, so `prev` must follow it.
          ++prev;
          WriteCareer(con, work.careers[top + 1], 1);
        }
      }
    } else if (extended && k == vt::scan::Down) {
      prev = cursor;
      if (++cursor > rows) {
        cursor = rows;
        if (top < maxTop) {
          con.gotoXY(1, 1);
          con.delLine();
          ++top;
          // The deleted line pulled the old bar up one row. With 24 rows and `top` now 1, career
          // 25 is written on row 24.
          --prev;
          WriteCareer(con, work.careers[rows + top], rows);
        }
      }
    } else if (!extended && k == vt::key::Enter) {
      break;
    }
  }
  branCar = static_cast<std::uint8_t>(cursor + top);
  careerName = work.careers[branCar].name;
  con.fullWindow();
  con.textBackground(0);
  con.clrScr();
}

}  // namespace vg
