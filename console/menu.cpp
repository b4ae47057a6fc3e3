// The highlight-bar menu, the bars and the boxes.
#include "console/menu.h"

namespace vt {

std::uint8_t GetKey(Console& con, bool& extended) {
  const Key k = con.getKey();
  extended = k.extended;
  return k.code;
}

void MakeBar(Console& con, int x, int y, int xEnd, std::uint8_t attr) {
  if (!con.drawsCells()) return;
  for (int c = x; c <= xEnd; ++c) con.setCellAttr(c, y, attr);
}

void MakeBorder(Console& con, int x1, int y1, int x2, int y2, int style) {
  if (!con.drawsCells()) return;
  con.textColor(BORDER);
  con.textBackground(BORDERBACK);
  const std::uint8_t* b = BORDERCHARS[style == 2 ? 1 : 0];
  auto ch = [](std::uint8_t v) { return static_cast<char>(v); };
  con.gotoXY(x1, y1);
  con.write(ch(b[0]));
  for (int x = x1 + 1; x < x2; ++x) con.write(ch(b[4]));
  con.write(ch(b[1]));
  for (int r = y1 + 1; r < y2; ++r) {
    con.gotoXY(x1, r);
    con.write(ch(b[5]));
    con.gotoXY(x2, r);
    con.write(ch(b[5]));
  }
  con.gotoXY(x1, y2);
  con.write(ch(b[2]));
  for (int x = x1 + 1; x < x2; ++x) con.write(ch(b[4]));
  con.write(ch(b[3]));
}

std::uint8_t ActiveMenu(Console& con, int x, int y, int width, int count) {
  con.textBackground(color::Black);
  const int last = y + count - 1;
  const int right = x + width - 1;
  int bar = y;
  int prev = y;
  con.markQuestion();
  for (;;) {
    // The old line is restored before the bar is painted: on the first pass, and after an extended
    // key that moves nothing, both are the same row and the bar has to win.
    MakeBar(con, x, prev, right, NORMALATTR);
    MakeBar(con, x, bar, right, BARATTR);
    con.offerBarMenu({x, right, y, last, bar});
    const Key k = con.getKey();
    if (k == keys::Enter) {
      con.markAnswer();
      break;
    }
    // A plain key leaves `prev` on a line that is already normal, or on the bar's own row, so
    // repainting it does no harm.
    if (k.extended) prev = bar;
    if (k == keys::Up) {
      // The bar wraps: with y = 5 and count = 3, Up on row 5 gives 4, which becomes row 7.
      if (--bar < y) bar = last;
    } else if (k == keys::Down) {
      if (++bar > last) bar = y;
    }
  }
  con.textColor(color::White);
  con.textBackground(color::Black);
  // Rows become a line number from 1: row 6 with y = 5 returns 2.
  return static_cast<std::uint8_t>(bar - y + 1);
}

}  // namespace vt
