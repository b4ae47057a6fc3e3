// The scrolling list under a bar: a line inserted or deleted at its ends.
#include "console/scrolling_list.h"

namespace vt {

namespace {

// A scrolled-in line is blank in white on black before its entry is written.
void ScrollColours(Console& con) {
  con.gotoXY(1, 1);
  con.textColor(color::White);
  con.textBackground(color::Black);
}

}  // namespace

void ScrollingList::paintBar(const PaintLine& paint) {
  if (previous_ != cursor_) paint(previous_, entryAt(previous_), false);
  paint(cursor_, entry(), true);
  previous_ = cursor_;
}

void ScrollingList::up(Console& con, const WriteLine& write) {
  previous_ = cursor_;
  if (--cursor_ > 0) return;
  cursor_ = 1;
  if (top_ == 0) return;
  ScrollColours(con);
  con.insLine();
  --top_;
  ++previous_;
  write(1, entryAt(1));
}

void ScrollingList::down(Console& con, const WriteLine& write) {
  previous_ = cursor_;
  if (++cursor_ <= rows_) return;
  cursor_ = rows_;
  if (top_ >= count_ - rows_) return;
  ScrollColours(con);
  con.delLine();
  ++top_;
  --previous_;
  write(rows_, entryAt(rows_));
}

}  // namespace vt
