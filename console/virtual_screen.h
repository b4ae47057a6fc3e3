// An off-screen page of 66 lines of 80 cells, on which the character sheet
// is composed before it is shown and written out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "console/console.h"

namespace vt {

inline constexpr int VHEIGHT = 66;

struct ScreenAtom {
  std::uint8_t Ch = ' ';
  std::uint8_t Attr = 7;
};
inline constexpr ScreenAtom CLEARATOM{' ', 7};

using String10 = PString<10>;

// Decimal form of n right-aligned in `width` columns (wider when needed),
// cut to its first 10 characters as every String10 is: a width above 10
// gives blanks alone, and the longest numbers lose their last digits.
String10 IntStr(long number, int width);
// The same text written to `out`; returns its length (10 at most).
std::size_t IntStrTo(long number, int width, std::array<char, 10>& out);
// Fixed-point form with `decimals` digits (30 at most), right-aligned in
// `width` (80 at most).  Cut to the 80 characters a String80 keeps.
String80 RealStr(double number, int width, int decimals);

class Screen {
 public:
  // A blank page.
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Init();
  void Done();
  void Blank(ScreenAtom atom);
  void Col(std::uint8_t c) { x_ = c; }
  void Lin(std::uint8_t l) { y_ = l; }
  // Writes at the cursor and moves it on.  Past column 80 the text goes on
  // at column 1 of the next line (a cursor put past column 80 too), and past
  // line 66 at line 1; a cursor left of column 1, or off lines 1..66,
  // writes nothing.
  void WrSTo(std::string_view text);
  // What IntStr (10 characters at most) and RealStr make, written at the
  // cursor.
  void WrITo(long number, int width);
  void WrRTo(double number, int width, int decimals);
  // The text of columns 1..79 of a line without trailing blanks, written to
  // `out`, which has room for a whole line (TextInfo::visibleX characters,
  // of which only the returned number are the line's): column 80 is not
  // part of it.  A blank line gives " ".
  std::size_t OutString(int lineNo, char* out) const;

  int x() const { return x_; }
  int y() const { return y_; }
  // The cell as the page holds it.
  ScreenAtom at(int col, int line) const;

  static std::uint8_t currentAttr;

 private:
  // A line keeps its characters and their colours apart, so that text goes
  // in and comes out a line at a time.
  struct Line {
    std::array<std::uint8_t, TextInfo::visibleX> ch;
    std::array<std::uint8_t, TextInfo::visibleX> attr;
  };
  Line& line(int lineNo);
  const Line& line(int lineNo) const;
  // When `n` cells from the cursor stay within its line: that line, for the
  // cells to go straight in (then `wrote(n)`); else null.
  Line* straightIn(std::size_t n);
  void wrote(std::size_t n);
  void put(int col, int lineNo, ScreenAtom atom) {
    Line& l = line(lineNo);
    l.ch[static_cast<std::size_t>(col - 1)] = atom.Ch;
    l.attr[static_cast<std::size_t>(col - 1)] = atom.Attr;
  }

  std::array<std::unique_ptr<Line>, VHEIGHT> store_;
  // Each line holds blank_ from column reach_[line - 1] + 1 on:
  // reading a line back looks for its end in the written part alone.
  std::array<std::uint8_t, VHEIGHT> reach_{};
  ScreenAtom blank_ = ScreenAtom{};
  int x_ = 1;
  int y_ = 1;
};

}  // namespace vt
