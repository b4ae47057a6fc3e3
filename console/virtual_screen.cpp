// The 80x66 page: numbers and texts written at the cursor, and the page shown
// or written out.
#include "console/virtual_screen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/real_text.h"

namespace vt {

std::uint8_t Screen::currentAttr = color::Black * 16 + color::White;

namespace {

// `text` right-aligned in `width` columns, of which only the first `keep`
// characters are written to `out`; returns how many were.
std::size_t RightAligned(std::string_view text, int width, char* out, std::size_t keep) {
  const std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t blanks = columns > text.size() ? columns - text.size() : 0;
  const std::size_t length = std::min(blanks + text.size(), keep);
  // A character at a time: the texts are short.
  for (std::size_t i = 0; i < length; ++i) out[i] = i < blanks ? ' ' : text[i - blanks];
  return length;
}

// A whole number as "%*ld" writes it: its digits, and the columns it takes.
struct IntText {
  unsigned long magnitude;
  bool negative;
  std::size_t length;   // of the digits and the sign
  std::size_t columns;  // with the blanks before them
};

IntText MeasureInt(long number, int width) {
  IntText t{};
  t.negative = number < 0;
  t.magnitude =
      t.negative ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  t.length = t.negative ? 2 : 1;
  for (unsigned long u = t.magnitude; u >= 10; u /= 10) ++t.length;
  t.columns = std::max(width > 0 ? static_cast<std::size_t>(width) : 0, t.length);
  return t;
}

// Writes the first 10 characters at most of the text (a wider padding is
// all blanks) a character at a time, each where it belongs, with no buffer
// in between (the batch's speed, bench/batch_bench.py, is what it is for).
std::size_t WriteInt(const IntText& t, char* out) {
  constexpr std::size_t kKept = 10;
  const std::size_t blanks = t.columns - t.length;
  const std::size_t written = std::min(t.columns, kKept);
  for (std::size_t i = 0; i < std::min(blanks, kKept); ++i) out[i] = ' ';
  if (blanks >= kKept) return written;
  if (t.negative) out[blanks] = '-';
  std::size_t at = t.columns;
  unsigned long u = t.magnitude;
  do {
    --at;
    if (at < kKept) out[at] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  return written;
}

// As "%*.*f" would write it, cut to what a String80 keeps.
std::size_t FormatReal(double number, int width, int decimals, std::array<char, 80>& out) {
  width = std::clamp(width, 0, 80);
  char buf[kFixedRoom];
  const std::size_t length = WriteFixed(number, decimals, buf);
  return RightAligned(std::string_view(buf, length), width, out.data(), out.size());
}

}  // namespace

std::size_t IntStrTo(long number, int width, std::array<char, 10>& out) {
  return WriteInt(MeasureInt(number, width), out.data());
}

String10 IntStr(long number, int width) {
  std::array<char, 10> buf;
  return String10(std::string_view(buf.data(), IntStrTo(number, width, buf)));
}

String80 RealStr(double number, int width, int decimals) {
  std::array<char, 80> buf;
  return String80(std::string_view(buf.data(), FormatReal(number, width, decimals, buf)));
}

void Screen::WrITo(long number, int width) {
  const IntText t = MeasureInt(number, width);
  const std::size_t n = std::min<std::size_t>(t.columns, 10);
  if (Line* l = straightIn(n)) {
    const auto from = static_cast<std::size_t>(x_ - 1);
    WriteInt(t, reinterpret_cast<char*>(l->ch.data() + from));
    for (std::size_t i = 0; i < n; ++i) l->attr[from + i] = currentAttr;
    wrote(n);
    return;
  }
  std::array<char, 10> buf;
  WrSTo(std::string_view(buf.data(), WriteInt(t, buf.data())));
}

void Screen::WrRTo(double number, int width, int decimals) {
  std::array<char, 80> buf;
  WrSTo(std::string_view(buf.data(), FormatReal(number, width, decimals, buf)));
}

Screen::Screen() { Init(); }

Screen::~Screen() { Done(); }

void Screen::Init() {
  blank_ = ScreenAtom{};
  for (auto& l : store_) {
    l = std::make_unique<Line>();
    l->ch.fill(blank_.Ch);
    l->attr.fill(blank_.Attr);
  }
  reach_.fill(0);
  x_ = 1;
  y_ = 1;
}

void Screen::Done() {
  for (auto& l : store_) l.reset();
}

Screen::Line& Screen::line(int lineNo) {
  auto& l = store_[static_cast<std::size_t>(lineNo - 1)];
  if (!l) throw std::logic_error("virtual screen used after Done");
  return *l;
}

const Screen::Line& Screen::line(int lineNo) const {
  const auto& l = store_[static_cast<std::size_t>(lineNo - 1)];
  if (!l) throw std::logic_error("virtual screen used after Done");
  return *l;
}

ScreenAtom Screen::at(int col, int lineNo) const {
  if (col < 1 || col > TextInfo::visibleX || lineNo < 1 || lineNo > VHEIGHT)
    throw std::out_of_range("outside the page");
  const Line& l = line(lineNo);
  const auto i = static_cast<std::size_t>(col - 1);
  return ScreenAtom{l.ch[i], l.attr[i]};
}

void Screen::Blank(ScreenAtom atom) {
  // Every line whole.
  for (int lineNo = 1; lineNo <= VHEIGHT; ++lineNo) {
    Line& l = line(lineNo);
    l.ch.fill(atom.Ch);
    l.attr.fill(atom.Attr);
  }
  reach_.fill(0);
  blank_ = atom;
  x_ = 1;
  y_ = 1;
}

Screen::Line* Screen::straightIn(std::size_t n) {
  if (y_ < 1 || y_ > VHEIGHT || x_ < 1 ||
      static_cast<std::size_t>(x_) + n - 1 > static_cast<std::size_t>(TextInfo::visibleX))
    return nullptr;
  return &line(y_);
}

void Screen::wrote(std::size_t n) {
  x_ += static_cast<int>(n);
  auto& reach = reach_[static_cast<std::size_t>(y_ - 1)];
  reach = static_cast<std::uint8_t>(std::max(static_cast<int>(reach), x_ - 1));
}

void Screen::WrSTo(std::string_view text) {
  if (Line* l = straightIn(text.size())) {
    const auto from = static_cast<std::size_t>(x_ - 1);
    if (text.size() <= 16) {
      // Most texts are a few characters, copied one by one; longer ones whole.
      const std::uint8_t attr = currentAttr;
      for (std::size_t i = 0; i < text.size(); ++i) {
        l->ch[from + i] = static_cast<std::uint8_t>(text[i]);
        l->attr[from + i] = attr;
      }
    } else {
      std::memcpy(l->ch.data() + from, text.data(), text.size());
      std::memset(l->attr.data() + from, currentAttr, text.size());
    }
    wrote(text.size());
    return;
  }
  for (char c : text) {
    if (x_ > TextInfo::visibleX) {
      x_ = 1;
      y_ = y_ >= VHEIGHT ? 1 : y_ + 1;
    }
    if (y_ < 1 || y_ > VHEIGHT || x_ < 1) return;
    put(x_, y_, ScreenAtom{static_cast<std::uint8_t>(c), currentAttr});
    auto& reach = reach_[static_cast<std::size_t>(y_ - 1)];
    reach = static_cast<std::uint8_t>(std::max(static_cast<int>(reach), x_));
    ++x_;
  }
}

std::size_t Screen::OutString(int lineNo, char* out) const {
  if (lineNo < 1 || lineNo > VHEIGHT) throw std::out_of_range("outside the page");
  // The whole line at once (a copy of a known size), then cut at its last
  // character.
  const Line& l = line(lineNo);
  std::memcpy(out, l.ch.data(), TextInfo::visibleX);
  // Past its reach a line holds blanks when it was cleared with them.
  const std::size_t reach = reach_[static_cast<std::size_t>(lineNo - 1)];
  std::size_t end = blank_.Ch == ' ' ? std::min<std::size_t>(reach, 79) : 79;
  while (end > 0 && out[end - 1] == ' ') --end;
  if (end == 0) out[end++] = ' ';
  return end;
}

}  // namespace vt
