// The Branch and Career Available Table: its lines, the bar, and scrolling
// inside rows 2..25.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/careers/careers.h"
#include "career_fixture.h"
#include "case_names.h"
#include "console/menu.h"

namespace {

using careertest::Rig;

// Drives vg::ChooseCareer with scripted keys and checks the number and name it returns as well as
// the screen it paints. Careers() fills a work area with numbered careers and Shown() gives the
// line expected for one of them, so a case needs little more than a count, some keys and the
// expected choice. The table has to be read inside onWait, while the menu waits for a key, because
// it is wiped before ChooseCareer returns.
std::string CareerName(int i) { return "Career " + std::to_string(i); }
// Career 1 gets B, 26 gets A and 27 gets B again, so long lists repeat letters and the career's
// number is what tells two lines apart.
std::string BranchName(int i) { return "Branch " + std::string(1, static_cast<char>('A' + i % 26)); }

std::unique_ptr<vg::CareerWork> Careers(int count) {
  auto w = careertest::EmptyWork();
  for (int i = 1; i <= count; ++i) careertest::AddCareer(*w, BranchName(i), CareerName(i));
  return w;
}

// Four leading blanks put the text at column 5, where the bar begins; the padding to 80 lets a
// comparison catch leftovers anywhere on the row.
std::string Shown(int i) {
  std::string s = "    " + BranchName(i) + " / " + CareerName(i);
  return s + std::string(80 - s.size(), ' ');
}

struct TableCase {
  const char* what;
  int careers;
  std::function<void(vt::ScriptedBackend&)> keys;
  int chosen;
  int firstShown;  // career on row 2 when Enter is pressed
};

class CareerTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(CareerTableCases, ChoosesTheCareerUnderTheBar) {
  const TableCase& c = GetParam();
  Rig rig;
  auto work = Careers(c.careers);
  c.keys(rig.keys);
  std::vector<std::string> atEnter;
  int barRow = 0;
  vt::BarMenu offered;
  rig.keys.onWait = [&](vt::Console& con) {
    // With one key left, that key is the Enter pushed below, so the snapshot shows the result of
    // the whole key sequence.
    if (rig.keys.remaining() != 1) return;
    offered = con.barMenu();
    for (int y = 1; y <= 25; ++y) atEnter.push_back(con.rowText(y));
    // A second row in the bar's colour turns barRow into -1, which no expected row can equal.
    for (int y = 2; y <= 25; ++y)
      if (con.cell(5, y).attr == vt::BARATTR) barRow = barRow ? -1 : y;
  };
  rig.keys.enter();
  std::uint8_t branCar = 0;
  vg::String26 name;
  vg::ChooseCareer(rig.con, *work, branCar, name);
  EXPECT_EQ(branCar, c.chosen);
  EXPECT_EQ(name.str(), CareerName(c.chosen));
  ASSERT_EQ(atEnter.size(), 25u);
  EXPECT_EQ(atEnter[0], "Branch and Career Available Table" + std::string(47, ' '));
  const int rows = std::min(24, c.careers);
  // atEnter[r] is screen row r + 1, as the title has index 0. With 30 careers and the first shown
  // at 7, r = 24 must hold career 30.
  for (int r = 1; r <= rows; ++r) EXPECT_EQ(atEnter[r], Shown(c.firstShown + r - 1)) << "row " << r + 1;
  for (int r = rows + 1; r <= 24; ++r) EXPECT_EQ(atEnter[r], std::string(80, ' '));
  EXPECT_EQ(barRow, c.chosen - c.firstShown + 2);
  // The menu offered for a pointer is the table's shown lines, the bar on its row.
  EXPECT_EQ(offered, (vt::BarMenu{5, 45, 2, rows + 1, barRow}));
  // The table is cleared away after the choice.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(rig.con.rowText(y), std::string(80, ' '));
}

// From career 30 the list starts at 7, so 23 Ups bring the bar to row 2 and the 24th scrolls,
// which puts career 6 at the top.
INSTANTIATE_TEST_SUITE_P(
    Keys, CareerTableCases,
    ::testing::Values(
        TableCase{"first", 3, [](vt::ScriptedBackend&) {}, 1, 1},
        TableCase{"down one", 3, [](vt::ScriptedBackend& k) { k.down(); }, 2, 1},
        TableCase{"up at the top stays", 3, [](vt::ScriptedBackend& k) { k.up(2); }, 1, 1},
        TableCase{"down at the bottom stays", 3, [](vt::ScriptedBackend& k) { k.down(5); }, 3, 1},
        TableCase{"24th without scrolling", 30, [](vt::ScriptedBackend& k) { k.down(23); }, 24, 1},
        TableCase{"down 24 scrolls to the 25th", 30, [](vt::ScriptedBackend& k) { k.down(24); }, 25, 2},
        TableCase{"to the end of 30", 30, [](vt::ScriptedBackend& k) { k.down(40); }, 30, 7},
        TableCase{"and back up past the top line", 30,
                  [](vt::ScriptedBackend& k) { k.down(30).up(24); }, 6, 6},
        TableCase{"back to the first", 30, [](vt::ScriptedBackend& k) { k.down(30).up(40); }, 1, 1},
        TableCase{"letters ignored", 5,
                  [](vt::ScriptedBackend& k) { k.down().type("x q").ext(vt::scan::Right); }, 2, 1}),
    vgtest::ByWhat());

// The bar covers columns 5..45 in white on blue; the line it leaves is white
// on black again.
TEST(CareerTable, BarCoversColumnsFiveToFortyFive) {
  Rig rig;
  auto work = Careers(4);
  std::vector<std::vector<int>> attrs;
  rig.keys.onWait = [&](vt::Console& con) {
    std::vector<int> a;
    // Each wait yields eight values, row 2 then row 3, taken just outside and just inside both
    // ends of the bar.
    for (int y : {2, 3})
      for (int x : {4, 5, 45, 46}) a.push_back(con.cell(x, y).attr);
    attrs.push_back(a);
  };
  rig.keys.down().enter();
  std::uint8_t branCar = 0;
  vg::String26 name;
  vg::ChooseCareer(rig.con, *work, branCar, name);
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0], (std::vector<int>{0x0F, 0x1F, 0x1F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}));
  EXPECT_EQ(attrs[1], (std::vector<int>{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x1F, 0x1F, 0x0F}));
}

// Moving the bar inside the table recolours the two bars only; Up on the
// first line repaints nothing.
TEST(CareerTable, MovingTheBarRecoloursOnlyTwoBars) {
  careertest::RecordingBackend keys;
  vt::Console con(&keys);
  con.setMode(25);
  auto work = Careers(5);
  keys.down().up().up().type("x").enter();
  std::uint8_t branCar = 0;
  vg::String26 name;
  vg::ChooseCareer(con, *work, branCar, name);
  // Five keys give five updates, each holding what changed before that wait; the first is the
  // opening paint and is not compared.
  ASSERT_EQ(keys.updates.size(), 5u);
  EXPECT_EQ(keys.updates[1], careertest::Cells({2, 3}, 5, 45));
  EXPECT_EQ(keys.updates[2], careertest::Cells({2, 3}, 5, 45));
  EXPECT_TRUE(keys.updates[3].empty());
  EXPECT_TRUE(keys.updates[4].empty());
  EXPECT_EQ(branCar, 1);
}

}  // namespace
