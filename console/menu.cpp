#include "console/menu.h"

namespace vt {

std::uint8_t GetKey(Console& con, bool& extended) {
  std::uint8_t c = con.readKey();
  if (c == 0) {
    extended = true;
    return con.readKey();
  }
  extended = false;
  return c;
}

void MakeBar(Console& con, int x, int y, int xEnd, std::uint8_t attr) {
  for (int c = x; c <= xEnd; ++c) con.setCellAttr(c, y, attr);
}

void MakeBorder(Console& con, int x1, int y1, int x2, int y2, int style) {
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
  con.textBackground(0);
  const int last = y + count - 1;
  const int right = x + width - 1;
  int bar = y;
  int prev = y;
  for (;;) {
    MakeBar(con, x, prev, right, NORMALATTR);
    MakeBar(con, x, bar, right, BARATTR);
    bool extended = false;
    std::uint8_t k = GetKey(con, extended);
    if (extended) {
      prev = bar;
      if (k == scan::Up) {
        if (--bar < y) bar = last;
      } else if (k == scan::Down) {
        if (++bar > last) bar = y;
      }
    } else if (k == key::Enter) {
      break;
    }
  }
  con.textColor(15);
  con.textBackground(0);
  return static_cast<std::uint8_t>(bar - y + 1);
}

}  // namespace vt
