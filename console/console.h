// In-memory model of an 80-column colour text screen with a DOS-style keyboard.
//
// The model holds every cell (a code page 437 character and an attribute
// byte), the output window, the text colours and the cursor.  Everything the
// program shows goes through it; a Backend only mirrors the changed cells to
// a real terminal (or to nothing, in tests) and delivers keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The console's geometry: columns of a row, and the rows it has at most
// (the sheet display's mode).
struct TextInfo {
  static constexpr int visibleX = 80;
  static constexpr int visibleY = 50;
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Scan codes of extended keys, as the second byte after a zero byte.
namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63,
                              F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75,
                              Right = 77, End = 79, Down = 80, PgDn = 81,
                              Insert = 82, Delete = 83;
}  // namespace scan

// Plain key bytes.
namespace key {
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, CtrlX = 24,
                              Escape = 27, Del = 127;
}

// One key as the program reads it: a character byte, or the scan code of an
// extended key (which arrives as a zero byte and the scan code).
struct Key {
  std::uint8_t code = 0;
  bool extended = false;
  friend constexpr bool operator==(Key, Key) = default;
};

// The scan code given to a key that has no DOS form: a key sequence the
// terminal description does not know, a character the code page lacks, bytes
// that decode to nothing.  Nothing acts on it; a field rings the bell.
inline constexpr std::uint8_t kUnknownScan = 0xFF;

// The keys by name.
namespace keys {
constexpr Key Char(std::uint8_t c) { return Key{c, false}; }
constexpr Key Ext(std::uint8_t scanCode) { return Key{scanCode, true}; }
inline constexpr Key Up = Ext(scan::Up), Down = Ext(scan::Down),
                     Left = Ext(scan::Left), Right = Ext(scan::Right),
                     Home = Ext(scan::Home), End = Ext(scan::End),
                     PgUp = Ext(scan::PgUp), PgDn = Ext(scan::PgDn),
                     Insert = Ext(scan::Insert), Delete = Ext(scan::Delete),
                     Unknown = Ext(kUnknownScan);
inline constexpr Key Enter = Char(key::Enter), Escape = Char(key::Escape),
                     Backspace = Char(key::Backspace), Tab = Char(key::Tab),
                     CtrlC = Char(3);
constexpr Key F(int n) { return Ext(static_cast<std::uint8_t>(scan::F1 + n - 1)); }
}  // namespace keys

// The rows a terminal must have to show a mode: 25 for 25, and 25 for 50
// too (the 50-row mode shows as many rows as fit).
int RowsNeeded(int modeRows);
// True when a terminal of that size shows the screen of a mode.
bool ScreenFits(int columns, int rows, int modeRows);

// The sixteen text colours; a background is one of the first eight.
namespace color {
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5,
                     Brown = 6, LightGray = 7, DarkGray = 8, LightBlue = 9, LightGreen = 10,
                     LightCyan = 11, LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
}  // namespace color

class Console;

// The lines of a highlight-bar menu that the next wait for a key is at: rows
// top..bottom (absolute), columns left..right, the bar on row `bar`.  Up and
// Down move the bar one line, without scrolling while it stays on them, so a
// backend with a pointer can turn a choice of line into those keys.
struct BarMenu {
  int left = 0, right = 0, top = 0, bottom = 0, bar = 0;
  friend bool operator==(const BarMenu&, const BarMenu&) = default;
};

// A backend mirrors the model somewhere and supplies key bytes.
class Backend {
 public:
  virtual ~Backend() = default;
  // Bring the display up to date with the model (changed cells, cursor,
  // bells).  Called before every wait for a key.
  virtual void present(Console& con) = 0;
  // Append the bytes of the next key to `out` (one byte, or a zero byte and
  // a scan code).  When `block` is true, sleep until a key arrives; when it
  // is false, return false at once if no key is waiting.
  virtual bool nextKey(std::deque<std::uint8_t>& out, bool block) = 0;
  // The screen mode changed (25 or 50 rows).
  virtual void modeChanged(Console&) {}
  // How many rows the user sees: all of the mode, or as many of the 50-row
  // mode as the terminal has.
  virtual int shownRows() const { return TextInfo::visibleY; }
  // `handler` is called when the terminal changes size, before the screen is
  // shown again, so that a screen can lay itself out anew; an empty one
  // ends that.
  void setResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }

 protected:
  void resized() {
    if (onResize_) onResize_();
  }

 private:
  std::function<void()> onResize_;
};

// Whether a console keeps its cells.  One that does not (for a run made
// again where nobody looks at the screen) moves the cursor, the window and
// the colours as ever and waits for keys the same way, but draws nothing:
// reading a cell of it is a logic error.
enum class Cells { Drawn, NotDrawn };

class Console {
 public:
  explicit Console(Backend* backend = nullptr, Cells cells = Cells::Drawn);

  // --- modes and geometry ------------------------------------------------
  // 25 or 50 rows; clears the screen and resets the window to the full screen.
  void setMode(int rows);
  int rows() const { return rows_; }

  // --- window, colours, cursor (window-relative, 1-based) -----------------
  void window(int x1, int y1, int x2, int y2);
  void fullWindow() { window(1, 1, TextInfo::visibleX, rows_); }
  int windowLeft() const { return wx1_; }
  int windowTop() const { return wy1_; }
  int windowRight() const { return wx2_; }
  int windowBottom() const { return wy2_; }

  void textColor(int color);       // 0..15 foreground
  void textBackground(int color);  // 0..7 background
  std::uint8_t textAttr() const { return attr_; }

  void gotoXY(int x, int y);  // ignored when outside the window
  int whereX() const { return cx_; }
  int whereY() const { return cy_; }

  // --- output at the cursor ----------------------------------------------
  void clrScr();  // window filled with blanks in the current attribute
  void write(char c);
  void write(std::string_view s);
  void writeln(std::string_view s = {});
  void bell();
  void insLine();  // at the cursor row, inside the window
  void delLine();

  // --- direct cell access (absolute, 1-based) ------------------------------
  // Throws std::out_of_range outside the screen, std::logic_error when the
  // console draws no cells.
  const Cell& cell(int x, int y) const;
  bool drawsCells() const { return drawn_; }
  void setCell(int x, int y, Cell c);
  void setCellAttr(int x, int y, std::uint8_t attr);
  // The characters of row y, columns x1..x2, as a string (for tests/debug).
  std::string rowText(int y, int x1 = 1, int x2 = TextInfo::visibleX) const;

  // --- keyboard ------------------------------------------------------------
  // Blocking read of one key byte; an extended key is a zero byte, then its
  // scan code on the next call.
  std::uint8_t readKey();
  // True when a key byte is waiting (never blocks).
  bool keyPressed();
  // Sleep until a key is waiting, without taking it.
  void waitForKey();
  // Blocking read of one whole key.
  Key getKey();
  // From now on every key byte taken (readKey, getKey) is also
  // appended to `log`; nullptr ends that.
  void recordKeys(std::vector<std::uint8_t>* log) { keyLog_ = log; }
  bool recordingKeys() const { return keyLog_ != nullptr; }
  // The answers among the keys recorded: a question (a menu, a field, a
  // list to choose from, a spending screen) says when it starts waiting and
  // when it is answered, and with `starts` given, each answer adds where in
  // the recorded keys its question began.
  void recordAnswers(std::vector<std::size_t>* starts) { answerLog_ = starts; }
  void markQuestion() {
    if (keyLog_ != nullptr) questionStart_ = keyLog_->size();
  }
  void markAnswer() {
    if (keyLog_ != nullptr && answerLog_ != nullptr) answerLog_->push_back(questionStart_);
  }
  // The keys recorded so far; nullptr while none are recorded.
  const std::vector<std::uint8_t>* keysRecorded() const { return keyLog_; }
  // How many answers are among them (0 while none are recorded).
  std::size_t answersRecorded() const {
    return keyLog_ != nullptr && answerLog_ != nullptr ? answerLog_->size() : 0;
  }

  // Push the model to the backend now.
  void flush();

  // How many rows the user sees (all of them without a backend).
  int shownRows() const { return backend_ ? std::min(backend_->shownRows(), rows_) : rows_; }
  // Runs `handler` when the terminal changes size, before the screen is
  // shown again; an empty handler ends that.
  void onResize(std::function<void()> handler) {
    if (backend_) backend_->setResizeHandler(std::move(handler));
  }

  // --- what the screen is, for backends ---------------------------------------
  // The menu the next wait for a key is at; forgotten once a key is read.
  void offerBarMenu(const BarMenu& menu) { barMenu_ = menu; }
  // The menu offered, or all zeros when none is.
  const BarMenu& barMenu() const { return barMenu_; }
  // How many times the whole screen was cleared (a new mode or a clear of
  // the full window): each new screen starts with one.
  int screensCleared() const { return screensCleared_; }

  // --- change tracking, for backends ----------------------------------------
  bool isDirty(int x, int y) const { return drawn_ && dirty_[index(x, y)]; }
  bool anyDirty() const { return dirtyCount_ > 0; }
  void clearDirty();
  int takeBells() {
    int b = bells_;
    bells_ = 0;
    return b;
  }
  // Absolute cursor position (1-based).
  int cursorColumn() const { return wx1_ + cx_ - 1; }
  int cursorRow() const { return wy1_ + cy_ - 1; }
  // Total bells since construction (tests).
  int bellCount() const { return totalBells_; }

 private:
  static int index(int x, int y) { return (y - 1) * TextInfo::visibleX + (x - 1); }
  void put(int x, int y, Cell c);
  void advance();
  void newline();
  void scrollUp();

  Backend* backend_;
  bool drawn_;
  int rows_ = 25;
  int wx1_ = 1, wy1_ = 1, wx2_ = TextInfo::visibleX, wy2_ = 25;
  int cx_ = 1, cy_ = 1;
  std::uint8_t attr_ = 0x07;
  std::vector<Cell> cells_;
  std::vector<bool> dirty_;
  int dirtyCount_ = 0;
  int bells_ = 0;
  int totalBells_ = 0;
  std::deque<std::uint8_t> pending_;
  BarMenu barMenu_;
  int screensCleared_ = 0;
  std::vector<std::uint8_t>* keyLog_ = nullptr;
  std::vector<std::size_t>* answerLog_ = nullptr;
  std::size_t questionStart_ = 0;
};

}  // namespace vt
