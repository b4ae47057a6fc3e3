// The printed sheets: the font has every character of the page, the page
// fills the paper within its margins, and papers by name.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/code_page.h"
#include "case_names.h"
#include "console/virtual_screen.h"
#include "tools/sheet_print.h"

namespace {

TEST(SheetPrint, TheFontDrawsEveryCharacterOfCodePage437Itself) {
  std::u32string all;
  for (int b = 0; b < 256; ++b) all += vt::Cp437ToUnicode(static_cast<std::uint8_t>(b));
  EXPECT_TRUE(vd::PrintFontCovers(all));
  // A character it lacks is found in no font of its own.
  EXPECT_FALSE(vd::PrintFontCovers(U"\U0001F600"));
}

struct OnPaper {
  std::string what;
  vd::Paper paper;
  double width, height;  // points
};

class SheetOnPaper : public testing::TestWithParam<OnPaper> {};

// With DejaVu Sans Mono's column width: 0.602 of its size.
TEST_P(SheetOnPaper, FillsItWithinTheMargins) {
  const OnPaper& p = GetParam();
  const vd::SheetLayout l = vd::LayOut(p.paper, 0.602);
  const double margin = 36;
  EXPECT_NEAR(l.paperWidth, p.width, 0.01);
  EXPECT_NEAR(l.paperHeight, p.height, 0.01);
  // 66 lines fill the height; 80 columns, centred, fill the width but for
  // what the lines' spacing leaves.
  EXPECT_NEAR(l.top, margin, 1e-9);
  EXPECT_NEAR(l.top + vt::VHEIGHT * l.pitch, l.paperHeight - margin, 1e-9);
  const double right = l.left + vt::TextInfo::visibleX * l.columnWidth;
  EXPECT_NEAR(l.left, l.paperWidth - right, 1e-9);
  EXPECT_GE(l.left, margin - 1e-9);
  EXPECT_GT(right - l.left, 0.95 * (l.paperWidth - 2 * margin));
  EXPECT_LE(l.fontSize, l.pitch);
  EXPECT_NEAR(l.columnWidth, 0.602 * l.fontSize, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Papers, SheetOnPaper,
                         testing::Values(OnPaper{"A4", vd::Paper::A4, 595.28, 841.89},
                                         OnPaper{"Letter", vd::Paper::Letter, 612, 792}),
                         vgtest::ByWhat());

TEST(SheetPrint, PapersByName) {
  EXPECT_EQ(vd::PaperNamed("a4"), vd::Paper::A4);
  EXPECT_EQ(vd::PaperNamed("A4"), vd::Paper::A4);
  EXPECT_EQ(vd::PaperNamed("letter"), vd::Paper::Letter);
  EXPECT_EQ(vd::PaperNamed("Letter"), vd::Paper::Letter);
  // Other papers by libpaper's names.
  EXPECT_EQ(vd::PaperNamed("legal"), (vd::Paper{612, 1008}));
  const std::optional<vd::Paper> a5 = vd::PaperNamed("A5");
  ASSERT_TRUE(a5);
  EXPECT_NEAR(a5->width, 148 * 72 / 25.4, 0.5);
  EXPECT_NEAR(a5->height, 210 * 72 / 25.4, 0.5);
  EXPECT_FALSE(vd::PaperNamed("b99"));
  EXPECT_FALSE(vd::PaperNamed(""));
  EXPECT_FALSE(vd::PaperNamed("a4 "));
}

// The paper is read from the environment's locale; the program's own
// LC_PAPER stays as it was.
TEST(SheetPrint, ThePaperOfTheLocaleLeavesTheProgramsLocaleAlone) {
  const char* all = std::getenv("LC_ALL");
  const char* paper = std::getenv("LC_PAPER");
  const std::string savedAll = all != nullptr ? all : "", savedPaper = paper != nullptr ? paper : "";
  ::unsetenv("LC_ALL");
  ::setenv("LC_PAPER", "C.UTF-8", 1);
  const std::string before = std::setlocale(LC_PAPER, nullptr);
  ASSERT_EQ(before, "C");
  EXPECT_EQ(vd::PaperOfLocale(), vd::Paper::A4);
  EXPECT_EQ(std::string(std::setlocale(LC_PAPER, nullptr)), before);
  if (all != nullptr) ::setenv("LC_ALL", savedAll.c_str(), 1);
  if (paper != nullptr) ::setenv("LC_PAPER", savedPaper.c_str(), 1);
  else ::unsetenv("LC_PAPER");
}

TEST(SheetPrint, APdfOfTheGivenPages) {
  vd::PrintPage page;
  page.lines.assign(vt::VHEIGHT, std::string());
  page.lines[1] = "         VORTEL CHARACTER DATA          11-30-2026";
  const std::string pdf = vd::SheetsPdf({page, page, page}, vd::Paper::A4, "sheets.txt");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

}  // namespace
