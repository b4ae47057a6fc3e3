// The screen model: its cells, the window, the colours, the cursor, and the
// keys read through the backend.
#include "console/console.h"

#include <algorithm>
#include <stdexcept>

namespace vt {

// Keeps the screen as an array of cells; writing, clearing, scrolling and direct cell setting go
// through put, which marks a cell dirty only when its content differs, so a backend can redraw
// just the changes. A mode change refills and marks the whole array instead. Cursor positions
// count from the window's corner, cell positions from the screen's. Keys come from the backend
// into a byte queue, and waiting on an empty queue flushes the screen first, so the user sees what
// is being asked.
int RowsNeeded(int modeRows) { return modeRows >= 25 ? 25 : modeRows; }

bool ScreenFits(int columns, int rows, int modeRows) {
  return columns >= TextInfo::visibleX && rows >= RowsNeeded(modeRows);
}

namespace {
constexpr std::size_t kCells = static_cast<std::size_t>(TextInfo::visibleX) * TextInfo::visibleY;
}  // namespace

Console::Console(Backend* backend, Cells cells)
    : backend_(backend),
      drawn_(cells == Cells::Drawn),
      cells_(drawn_ ? kCells : 0),
      dirty_(drawn_ ? kCells : 0, true),
      dirtyCount_(static_cast<int>(dirty_.size())) {}

void Console::setMode(int rows) {
  rows_ = rows >= TextInfo::visibleY ? TextInfo::visibleY : 25;
  wx1_ = 1;
  wy1_ = 1;
  wx2_ = TextInfo::visibleX;
  wy2_ = rows_;
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr_});
  std::fill(dirty_.begin(), dirty_.end(), true);
  ++screensCleared_;
  dirtyCount_ = static_cast<int>(dirty_.size());
  cx_ = 1;
  cy_ = 1;
  if (backend_) backend_->modeChanged(*this);
}

void Console::window(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored whole: the old window and the cursor stay.
  if (x1 < 1 || y1 < 1 || x2 > TextInfo::visibleX || y2 > rows_ || x1 > x2 || y1 > y2) return;
  wx1_ = x1;
  wy1_ = y1;
  wx2_ = x2;
  wy2_ = y2;
  cx_ = 1;
  cy_ = 1;
}

void Console::textColor(int color) {
  // Bits 4 to 6 are the background and stay; colour 14 on attribute 0x17 gives 0x1E.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void Console::textBackground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void Console::gotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > wx2_ - wx1_ + 1 || y > wy2_ - wy1_ + 1) return;
  cx_ = x;
  cy_ = y;
}

void Console::put(int x, int y, Cell c) {
  if (!drawn_) return;
  int i = index(x, y);
  if (cells_[i] == c) return;
  cells_[i] = c;
  if (!dirty_[i]) {
    dirty_[i] = true;
    ++dirtyCount_;
  }
}

void Console::clrScr() {
  if (wx1_ == 1 && wy1_ == 1 && wx2_ == TextInfo::visibleX && wy2_ == rows_) ++screensCleared_;
  for (int y = wy1_; drawn_ && y <= wy2_; ++y)
    for (int x = wx1_; x <= wx2_; ++x) put(x, y, Cell{' ', attr_});
  cx_ = 1;
  cy_ = 1;
}

void Console::scrollUp() {
  if (!drawn_) return;
  for (int y = wy1_; y < wy2_; ++y)
    for (int x = wx1_; x <= wx2_; ++x) put(x, y, cells_[index(x, y + 1)]);
  for (int x = wx1_; x <= wx2_; ++x) put(x, wy2_, Cell{' ', attr_});
}

void Console::newline() {
  cx_ = 1;
  if (wy1_ + cy_ - 1 >= wy2_)
    scrollUp();
  else
    ++cy_;
}

void Console::advance() {
  // Wraps as soon as the last column is written, so filling the window's bottom right cell scrolls
  // it.
  if (wx1_ + cx_ - 1 >= wx2_)
    newline();
  else
    ++cx_;
}

void Console::write(char c) {
  auto b = static_cast<std::uint8_t>(c);
  switch (b) {
    case 7:
      bell();
      return;
    case 8:
      if (cx_ > 1) --cx_;
      return;
    case 10:
      // Unlike newline, a line feed keeps the column.
      if (wy1_ + cy_ - 1 >= wy2_)
        scrollUp();
      else
        ++cy_;
      return;
    case 13:
      cx_ = 1;
      return;
    default:
      put(wx1_ + cx_ - 1, wy1_ + cy_ - 1, Cell{b, attr_});
      advance();
  }
}

namespace {

// True when `s` holds none of the bytes that move the cursor otherwise than
// a column on (bell, backspace, line feed, carriage return).  No early way
// out, so that the loop is done many bytes at a time.
bool Plain(std::string_view s) {
  bool control = false;
  for (const char c : s) control |= c == 7 || c == 8 || c == 10 || c == 13;
  return !control;
}

}  // namespace

void Console::write(std::string_view s) {
  if (drawn_ || !Plain(s)) {
    for (char c : s) write(c);
    return;
  }
  // Nothing is drawn: plain characters only move the cursor, to where
  // writing them one by one would leave it.
  const int width = wx2_ - wx1_ + 1;
  std::size_t run = s.size();
  while (run > 0) {
    const auto room = static_cast<std::size_t>(std::max(width - cx_, 0));
    if (run <= room) {
      cx_ += static_cast<int>(run);
      break;
    }
    run -= room + 1;
    newline();
  }
}

void Console::writeln(std::string_view s) {
  write(s);
  newline();
}

void Console::bell() {
  ++bells_;
  ++totalBells_;
}

void Console::insLine() {
  if (!drawn_) return;
  int row = wy1_ + cy_ - 1;
  for (int y = wy2_; y > row; --y)
    for (int x = wx1_; x <= wx2_; ++x) put(x, y, cells_[index(x, y - 1)]);
  for (int x = wx1_; x <= wx2_; ++x) put(x, row, Cell{' ', attr_});
}

void Console::delLine() {
  if (!drawn_) return;
  int row = wy1_ + cy_ - 1;
  for (int y = row; y < wy2_; ++y)
    for (int x = wx1_; x <= wx2_; ++x) put(x, y, cells_[index(x, y + 1)]);
  for (int x = wx1_; x <= wx2_; ++x) put(x, wy2_, Cell{' ', attr_});
}

const Cell& Console::cell(int x, int y) const {
  if (x < 1 || x > TextInfo::visibleX || y < 1 || y > TextInfo::visibleY)
    throw std::out_of_range("cell outside the screen");
  if (!drawn_) throw std::logic_error("a console that draws no cells has none to read");
  return cells_[index(x, y)];
}

void Console::setCell(int x, int y, Cell c) {
  if (x < 1 || x > TextInfo::visibleX || y < 1 || y > rows_) return;
  put(x, y, c);
}

void Console::setCellAttr(int x, int y, std::uint8_t attr) {
  if (!drawn_ || x < 1 || x > TextInfo::visibleX || y < 1 || y > rows_) return;
  Cell c = cells_[index(x, y)];
  c.attr = attr;
  put(x, y, c);
}

std::string Console::rowText(int y, int x1, int x2) const {
  std::string s;
  for (int x = x1; x <= x2; ++x) s.push_back(static_cast<char>(cell(x, y).ch));
  return s;
}

void Console::clearDirty() {
  std::fill(dirty_.begin(), dirty_.end(), false);
  dirtyCount_ = 0;
}

void Console::flush() {
  if (backend_) backend_->present(*this);
}

void Console::waitForKey() {
  // Bytes already queued skip the flush, so an extended key's second byte causes no redraw.
  if (!pending_.empty()) return;
  flush();
  if (!backend_) throw std::logic_error("console has no keyboard");
  while (pending_.empty()) backend_->nextKey(pending_, true);
}

std::uint8_t Console::readKey() {
  waitForKey();
  std::uint8_t b = pending_.front();
  pending_.pop_front();
  barMenu_ = BarMenu{};
  if (keyLog_ != nullptr) keyLog_->push_back(b);
  return b;
}

Key Console::getKey() {
  const std::uint8_t b = readKey();
  if (b != 0) return keys::Char(b);
  // A zero byte is only a prefix: 0 then 72 becomes the Up key.
  return keys::Ext(readKey());
}

bool Console::keyPressed() {
  if (!pending_.empty()) return true;
  // Polling also brings the display up to date, so a loop on keyPressed shows its changes.
  flush();
  return backend_ && backend_->nextKey(pending_, false) && !pending_.empty();
}

}  // namespace vt
