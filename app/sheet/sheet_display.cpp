// The sheet display: the page's first 50 rows, on a terminal of fewer rows
// a part of them that the arrow and page keys move.
#include <algorithm>
#include <string>

#include "app/sheet/sheet_steps.h"

namespace vg {

namespace {

constexpr int kSheetRows = vt::TextInfo::visibleY;  // the rows the display has
// The status row: black on light grey, like a bar.
constexpr std::uint8_t kStatusAttr = vt::color::LightGray * 16 + vt::color::Black;

// Draws rows top.. of the page on the console for a terminal of `shown`
// rows; returns the first row, kept within the page.
int Draw(vt::Console& con, const vt::Screen& page, int top, int shown) {
  const bool scrolls = shown < kSheetRows;
  const int view = scrolls ? std::max(shown - 1, 1) : kSheetRows;
  top = std::clamp(top, 1, kSheetRows - view + 1);
  if (!con.drawsCells()) return top;
  for (int y = 1; y <= kSheetRows; ++y)
    for (int x = 1; x <= vt::TextInfo::visibleX; ++x) {
      vt::Cell c{' ', vt::Screen::currentAttr};
      if (y <= view) {
        const vt::ScreenAtom a = page.at(x, top + y - 1);
        c = vt::Cell{a.Ch, a.Attr};
      }
      con.setCell(x, y, c);
    }
  if (scrolls && shown >= 2) {
    std::string line = SheetRowsLine(top, top + view - 1, kSheetRows);
    line.resize(vt::TextInfo::visibleX, ' ');
    for (int x = 1; x <= vt::TextInfo::visibleX; ++x)
      con.setCell(x, shown,
                  vt::Cell{static_cast<std::uint8_t>(line[static_cast<std::size_t>(x - 1)]),
                           kStatusAttr});
  }
  return top;
}

// Ends the resize handler with the display.
struct ResizeHandler {
  vt::Console& con;
  ~ResizeHandler() { con.onResize({}); }
};

}  // namespace

std::string SheetRowsLine(int first, int last, int total) {
  return " Rows " + std::to_string(first) + "-" + std::to_string(last) + " of " +
         std::to_string(total) +
         "   Up Down PgUp PgDn Home End: scroll   Any other key: go on";
}

void ShowSheet(vt::Console& con, const vt::Screen& page) {
  auto shown = [&con] { return std::clamp(con.shownRows(), 1, kSheetRows); };
  int top = Draw(con, page, 1, shown());
  const ResizeHandler guard{con};
  con.onResize([&] { top = Draw(con, page, top, shown()); });
  for (;;) {
    const vt::Key k = con.getKey();
    const int rows = shown();
    if (rows >= kSheetRows) return;  // the whole display is seen: any key goes on
    const int view = std::max(rows - 1, 1);
    int next = top;
    if (k == vt::keys::Up) next = top - 1;
    else if (k == vt::keys::Down) next = top + 1;
    else if (k == vt::keys::PgUp) next = top - view;
    else if (k == vt::keys::PgDn) next = top + view;
    else if (k == vt::keys::Home) next = 1;
    else if (k == vt::keys::End) next = kSheetRows;
    else return;
    top = Draw(con, page, next, rows);
  }
}

}  // namespace vg
