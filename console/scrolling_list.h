// A list longer than its window, under a highlight bar that the Up and Down
// keys move.  At the window's first or last line the bar stays and the
// lines scroll by one: a line is inserted or deleted in the window and only
// the entry that comes into view is written.
#pragma once

#include <functional>

#include "console/console.h"

namespace vt {

class ScrollingList {
 public:
  // Writes entry `entry` (1..count) on line `row` of the window.
  using WriteLine = std::function<void(int row, int entry)>;
  // Colours line `row`, which shows `entry`, with or without the bar.
  using PaintLine = std::function<void(int row, int entry, bool bar)>;

  // `count` entries shown in `rows` window lines (rows <= count); the bar
  // starts on the first.
  ScrollingList(int rows, int count) : rows_(rows), count_(count) {}

  int cursor() const { return cursor_; }        // the bar's line, 1..rows
  int entry() const { return cursor_ + top_; }  // the entry under the bar
  int entryAt(int row) const { return row + top_; }

  // The list as a menu for the next key (Console::offerBarMenu), its lines
  // in columns left..right from row `firstRow` (absolute) down.
  BarMenu barMenu(int left, int right, int firstRow) const {
    return {left, right, firstRow, firstRow + rows_ - 1, firstRow + cursor_ - 1};
  }
  // Takes the bar off the line it was on and puts it on its line now.
  void paintBar(const PaintLine& paint);
  // The bar one entry up or down, scrolling the window when it is at an edge.
  void up(Console& con, const WriteLine& write);
  void down(Console& con, const WriteLine& write);

 private:
  int rows_;
  int count_;
  int cursor_ = 1;
  int previous_ = 1;
  int top_ = 0;
};

}  // namespace vt
