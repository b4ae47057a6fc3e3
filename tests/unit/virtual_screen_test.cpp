// The 66-line page the sheet is made on: writes, the cursor, colours and the
// text of a line as it is filed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/virtual_screen.h"

namespace {

// A line's text as the page gives it out.
std::string Text(const vt::Screen& page, int line) {
  std::array<char, vt::TextInfo::visibleX> text;
  return std::string(text.data(), page.OutString(line, text.data()));
}

TEST(VirtualScreen, TextWrapsToTheNextLineAtColumnEighty) {
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(3);
  page.Col(75);
  page.WrSTo("0123456789");
  EXPECT_EQ(Text(page, 3), std::string(74, ' ') + "01234");  // column 80 is not given out
  EXPECT_EQ(page.at(80, 3).Ch, '5');
  EXPECT_EQ(Text(page, 4), "6789");
  EXPECT_EQ(page.x(), 5);
  EXPECT_EQ(page.y(), 4);
}

TEST(VirtualScreen, WritingPastTheLastLineContinuesOnLineOne) {
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(66);
  page.Col(79);
  page.WrSTo("abc");
  EXPECT_EQ(page.at(79, 66).Ch, 'a');
  EXPECT_EQ(page.at(80, 66).Ch, 'b');
  EXPECT_EQ(Text(page, 1), "c");
}

TEST(VirtualScreen, AWriteEndingAtColumnEightyMovesTheNextWriteDown) {
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(5);
  page.Col(78);
  page.WrSTo("xyz");
  EXPECT_EQ(page.x(), 81);
  page.WrSTo("next");
  EXPECT_EQ(Text(page, 6), "next");
  page.WrSTo("");
  EXPECT_EQ(page.x(), 5);
}

TEST(VirtualScreen, OutStringDropsTrailingBlanksAndGivesOneBlankForAnEmptyLine) {
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(2);
  page.Col(1);
  page.WrSTo("seven   ");
  page.Lin(7);
  page.Col(80);
  page.WrSTo("Z");
  EXPECT_EQ(Text(page, 2), "seven");
  EXPECT_EQ(Text(page, 7), " ");  // only column 80 holds text
  EXPECT_EQ(Text(page, 40), " ");
}

struct NumberCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(VirtualScreen, IntStrAndRealStrWidenToTheirWidthAndIntStrKeepsTenCharacters) {
  EXPECT_EQ(vt::IntStr(7, 3).str(), "  7");
  EXPECT_EQ(vt::IntStr(-12, 1).str(), "-12");
  EXPECT_EQ(vt::IntStr(2417, 2).str(), "2417");
  EXPECT_EQ(vt::IntStr(0, 0).str(), "0");
  EXPECT_EQ(vt::IntStr(5, -3).str(), "5");
  // The text keeps its first 10 characters, as every String10 does.
  EXPECT_EQ(vt::IntStr(5, 60).str(), std::string(10, ' '));
  EXPECT_EQ(vt::IntStr(std::numeric_limits<long>::min(), 0).str(), "-922337203");
  const NumberCase reals[] = {
      {0.89, 4, 2, "0.89"}, {1.0, 4, 2, "1.00"}, {0.4, 3, 1, "0.4"},
      {12.25, 3, 1, "12.2"}, {1.5, 6, 2, "  1.50"}, {0.0, 4, 2, "0.00"},
  };
  for (const auto& c : reals)
    EXPECT_EQ(vt::RealStr(c.value, c.width, c.decimals).str(), c.text) << c.value;
}

// Tests that write in colours of their own give the page's colour back,
// whether they pass or fail.
class VirtualScreenColours : public testing::Test {
 protected:
  ~VirtualScreenColours() override { vt::Screen::currentAttr = saved_; }

 private:
  std::uint8_t saved_ = vt::Screen::currentAttr;
};

// A number goes straight into the page where it fits; it must leave the
// page, its colours and the cursor just as writing IntStr's text would,
// at the end of a line and past the last one too.
TEST_F(VirtualScreenColours, WrIToLeavesThePageAsWritingIntStrDoes) {
  const long numbers[] = {0, 7, -7, 42, 999, -1000, 123456789, std::numeric_limits<long>::min()};
  const int widths[] = {-1, 0, 3, 9, 10, 11, 40};
  const std::pair<int, int> places[] = {{1, 1}, {41, 21}, {75, 30}, {79, 66}, {80, 10}};
  for (long n : numbers)
    for (int w : widths)
      for (auto [col, line] : places) {
        vt::Screen direct;
        vt::Screen viaText;
        for (vt::Screen* page : {&direct, &viaText}) {
          page->Blank(vt::CLEARATOM);
          vt::Screen::currentAttr = 0x1E;
          page->Lin(static_cast<std::uint8_t>(line));
          page->Col(static_cast<std::uint8_t>(col));
        }
        direct.WrITo(n, w);
        viaText.WrSTo(vt::IntStr(n, w).view());
        const std::string what =
            std::to_string(n) + " width " + std::to_string(w) + " at " + std::to_string(col);
        EXPECT_EQ(direct.x(), viaText.x()) << what;
        EXPECT_EQ(direct.y(), viaText.y()) << what;
        for (int l = 1; l <= vt::VHEIGHT; ++l) {
          ASSERT_EQ(Text(direct, l), Text(viaText, l)) << what << " line " << l;
          for (int c = 1; c <= vt::TextInfo::visibleX; ++c)
            ASSERT_EQ(direct.at(c, l).Attr, viaText.at(c, l).Attr) << what;
        }
      }
}

// The fixed-point form is made without printf; it must be the very text
// "%*.*f" makes (kept to 80 characters), ties, signs and long forms included.
TEST(VirtualScreen, RealStrIsWhatPrintfWrites) {
  const double values[] = {0.125, 0.375,      2.5,  -2.5,  0.005,  1.005, -0.0,  -0.001,
                           1e-7,  123456.789, 1e22, 1e300, -1e300, 0.1,   2.675, 9.995};
  const int widths[] = {0, 4, 12, 80, 200};
  const int decimals[] = {-1, 0, 1, 2, 3, 30, 40};
  for (double v : values)
    for (int w : widths)
      for (int d : decimals) {
        std::vector<char> buf(512);
        std::snprintf(buf.data(), buf.size(), "%*.*f", std::clamp(w, 0, 80), std::clamp(d, 0, 30),
                      v);
        const std::string printed(buf.data());
        EXPECT_EQ(vt::RealStr(v, w, d).str(), printed.substr(0, 80))
            << v << " width " << w << " decimals " << d;
      }
}

}  // namespace
