// The sheet display on terminals of every height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "console/virtual_screen.h"

namespace {

// A page whose every row says which it is.
void Number(vt::Screen& page) {
  page.Blank(vt::CLEARATOM);
  for (int row = 1; row <= vt::VHEIGHT; ++row) {
    page.Lin(static_cast<std::uint8_t>(row));
    page.Col(1);
    page.WrSTo("sheet row " + std::to_string(row));
  }
}

std::string Trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// What the user sees at each wait: the first sheet row shown and the last
// row of the terminal.
struct Seen {
  std::string top;
  std::string last;
};

std::vector<Seen> Watch(vt::ScriptedBackend& keys, vt::Console& con, vt::Screen& page) {
  std::vector<Seen> seen;
  keys.onWait = [&](vt::Console& c) {
    seen.push_back({Trim(c.rowText(1)), Trim(c.rowText(keys.rows()))});
  };
  vg::ShowSheet(con, page);
  return seen;
}

TEST(SheetDisplay, AShortTerminalScrollsTheSheetAndSaysWhere) {
  vt::ScriptedBackend keys;
  keys.setSize(80, 25);
  vt::Console con(&keys);
  con.setMode(50);
  vt::Screen page;
  Number(page);
  const std::string before = vg::SheetText(page);
  keys.down()
      .ext(vt::scan::PgDn)
      .ext(vt::scan::PgDn)  // past the end: stops at the last rows
      .up()
      .ext(vt::scan::Home)
      .up()  // before the first row: stays
      .ext(vt::scan::End)
      .ext(vt::scan::PgUp)
      .resize(80, 30)
      .type("x");
  const std::vector<Seen> seen = Watch(keys, con, page);
  auto status = [](int first, int last) { return Trim(vg::SheetRowsLine(first, last, 50)); };
  const std::vector<std::pair<int, int>> expected = {
      {1, 24}, {2, 25}, {26, 49}, {27, 50}, {26, 49}, {1, 24}, {1, 24}, {27, 50}, {3, 26}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].top, "sheet row " + std::to_string(expected[i].first)) << "wait " << i;
    EXPECT_EQ(seen[i].last, status(expected[i].first, expected[i].second)) << "wait " << i;
  }
  EXPECT_EQ(keys.remaining(), 0u);
  // The resize to 30 rows laid rows 3-26 out anew before the last key.
  EXPECT_EQ(Trim(con.rowText(1)), "sheet row 3");
  EXPECT_EQ(Trim(con.rowText(30)), status(3, 31));
  EXPECT_EQ(status(1, 24), " Rows 1-24 of 50   Up Down PgUp PgDn Home End: scroll   "
                           "Any other key: go on");
  EXPECT_LE(vg::SheetRowsLine(50, 50, 50).size(), 80u);
  EXPECT_EQ(con.cell(1, 30).attr, 0x70);  // shown as a bar, on the last row
  EXPECT_EQ(con.cell(80, 30).attr, 0x70);
  // The page itself, which goes to the file, is as it was.
  EXPECT_EQ(vg::SheetText(page), before);
}

TEST(SheetDisplay, FiftyRowsCopyThePageCellsWithTheirColoursAndLeaveThePageAsItWas) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  con.setMode(50);
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(1);
  page.Col(10);
  page.WrSTo("VORTEL");
  page.Lin(50);
  page.Col(1);
  page.WrSTo("row fifty");
  page.Lin(51);
  page.Col(1);
  page.WrSTo("row fifty-one");
  const std::string filed = vg::SheetText(page);
  keys.enter();
  vg::ShowSheet(con, page);
  EXPECT_EQ(con.rowText(1, 10, 15), "VORTEL");
  EXPECT_EQ(con.cell(10, 1).attr, vt::Screen::currentAttr);
  EXPECT_EQ(con.cell(1, 2).attr, vt::CLEARATOM.Attr);  // blank cells keep the clear colour
  EXPECT_EQ(con.rowText(50, 1, 9), "row fifty");
  EXPECT_EQ(vg::SheetText(page), filed);
}

TEST(SheetDisplay, FiftyRowsShowTheTopAndAnyKeyGoesOn) {
  for (const vt::Key key : {vt::keys::Down, vt::keys::PgDn, vt::keys::Char('x')}) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    con.setMode(50);
    vt::Screen page;
    Number(page);
    if (key.extended)
      keys.ext(key.code);
    else
      keys.byte(key.code);
    keys.type("left over");
    const std::vector<Seen> seen = Watch(keys, con, page);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].top, "sheet row 1");
    EXPECT_EQ(seen[0].last, "sheet row 50");
    EXPECT_EQ(keys.remaining(), 9u) << "one key ends the display";
  }
}

TEST(SheetDisplay, AnyOtherKeyGoesOnFromAShortTerminal) {
  for (const vt::Key key : {vt::keys::Left, vt::keys::Enter, vt::keys::Char(' '), vt::keys::F(1)}) {
    vt::ScriptedBackend keys;
    keys.setSize(80, 25);
    vt::Console con(&keys);
    con.setMode(50);
    vt::Screen page;
    Number(page);
    keys.down();
    if (key.extended)
      keys.ext(key.code);
    else
      keys.byte(key.code);
    const std::vector<Seen> seen = Watch(keys, con, page);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(keys.remaining(), 0u);
  }
}

TEST(SheetDisplay, GrowingToFiftyRowsShowsTheWholeDisplay) {
  vt::ScriptedBackend keys;
  keys.setSize(80, 25);
  vt::Console con(&keys);
  con.setMode(50);
  vt::Screen page;
  Number(page);
  keys.ext(vt::scan::End).resize(80, 50).down();
  const std::vector<Seen> seen = Watch(keys, con, page);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].top, "sheet row 27");
  // Grown to 50 rows: the whole display, and Down went on.
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(Trim(con.rowText(1)), "sheet row 1");
  EXPECT_EQ(Trim(con.rowText(50)), "sheet row 50");
}

}  // namespace
