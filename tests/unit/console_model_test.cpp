// The in-memory console: windows, wrapping and scrolling, cells marked for
// repaint, the bell, the row modes, and extended keys as two bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"
#include "console/console.h"
#include "console/scripted_backend.h"

namespace {

// Filling the last cell moves the cursor past the edge at once, not at the next character, so the
// rows move up by one straight away.
TEST(ConsoleModel, WritingAtTheBottomRightCornerScrollsTheWindow) {
  vt::Console con;
  con.setMode(25);
  con.gotoXY(1, 1);
  con.write("top");
  con.gotoXY(80, 25);
  con.write('X');
  // The X was written in row 25 and has moved up with its row; row 25 is now blank and the cursor
  // waits at its start.
  EXPECT_EQ(con.cell(80, 24).ch, 'X');
  EXPECT_EQ(con.rowText(25), std::string(80, ' '));
  EXPECT_NE(con.rowText(1).substr(0, 3), "top");
  EXPECT_EQ(con.whereX(), 1);
  EXPECT_EQ(con.whereY(), 25);
}

// The window is ten columns wide, 11 to 20, so of the 13 characters ten stay in row 3 and KLM goes
// to row 4.
TEST(ConsoleModel, TextWrapsAtTheWindowEdgeAndKeepsTheAttribute) {
  vt::Console con;
  con.setMode(25);
  con.window(11, 3, 20, 6);
  con.textColor(14);
  con.textBackground(1);
  con.write("abcdefghijKLM");
  EXPECT_EQ(con.rowText(3, 11, 20), "abcdefghij");
  EXPECT_EQ(con.rowText(4, 11, 13), "KLM");
  // The background is the high half of the byte and the text colour the low half: 1 and 14 give
  // 0x1E.
  EXPECT_EQ(con.cell(12, 4).attr, 0x1E);
  EXPECT_EQ(con.cell(10, 3).ch, ' ');  // nothing outside the window
  // The cursor counts from the window's corner, not the screen's: column 4 is screen column 14,
  // just after the M.
  EXPECT_EQ(con.whereX(), 4);
  EXPECT_EQ(con.whereY(), 2);
}

TEST(ConsoleModel, ClearScreenInsideAWindowOnlyClearsTheWindow) {
  vt::Console con;
  con.setMode(25);
  for (int y = 1; y <= 25; ++y) {
    con.gotoXY(1, y);
    // One short of 80, because a full last row would scroll the screen.
    con.write(std::string(79, '#'));
  }
  con.window(2, 2, 39, 24);
  con.textBackground(0);
  con.clrScr();
  EXPECT_EQ(con.cell(1, 2).ch, '#');
  EXPECT_EQ(con.cell(2, 2).ch, ' ');
  EXPECT_EQ(con.cell(39, 24).ch, ' ');
  EXPECT_EQ(con.cell(40, 24).ch, '#');
  EXPECT_EQ(con.cell(2, 25).ch, '#');
}

// The window covers screen rows 2 to 5, and gotoXY counts within it, so row r of the loop is
// screen row r + 1.
TEST(ConsoleModel, InsertAndDeleteLineMoveOnlyTheWindowRows) {
  vt::Console con;
  con.setMode(25);
  con.window(2, 2, 10, 5);
  for (int r = 1; r <= 4; ++r) {
    con.gotoXY(1, r);
    con.write(std::string(1, static_cast<char>('0' + r)));
  }
  con.gotoXY(1, 1);
  con.delLine();
  // Deleting the first row leaves 2, 3, 4 and a blank one.
  EXPECT_EQ(con.cell(2, 2).ch, '2');
  EXPECT_EQ(con.cell(2, 4).ch, '4');
  EXPECT_EQ(con.cell(2, 5).ch, ' ');
  con.gotoXY(1, 1);
  con.insLine();
  // The new blank row pushes 2, 3 and 4 down again; the blank row at the bottom drops out, so 4 is
  // still there in screen row 5.
  EXPECT_EQ(con.cell(2, 2).ch, ' ');
  EXPECT_EQ(con.cell(2, 3).ch, '2');
  EXPECT_EQ(con.cell(2, 5).ch, '4');
  EXPECT_EQ(con.cell(2, 6).ch, ' ');  // below the window: untouched
}

TEST(ConsoleModel, BellIsCountedAndWritesNothing) {
  vt::Console con;
  con.setMode(25);
  con.write("a\ab");
  EXPECT_EQ(con.rowText(1, 1, 3), "ab ");
  EXPECT_EQ(con.bellCount(), 1);
}

TEST(ConsoleModel, OnlyChangedCellsAreMarkedDirty) {
  vt::Console con;
  con.setMode(25);
  // Drops the marks left so far, so that those found below come from this test's own changes.
  con.clearDirty();
  con.gotoXY(5, 5);
  con.write("x");
  con.setCellAttr(7, 7, 0x07);  // same attribute as before: no change
  EXPECT_TRUE(con.isDirty(5, 5));
  EXPECT_FALSE(con.isDirty(6, 5));
  EXPECT_FALSE(con.isDirty(7, 7));
  con.setCellAttr(7, 7, 0x1F);
  EXPECT_TRUE(con.isDirty(7, 7));
}

// The script counts keys, not bytes: Up is one key but takes two reads, and the second read takes
// nothing from the script.
TEST(ConsoleModel, ExtendedKeysArriveAsZeroThenScanCode) {
  vt::ScriptedBackend keys;
  keys.type("a").up().enter();
  vt::Console con(&keys);
  EXPECT_EQ(con.readKey(), 'a');
  EXPECT_EQ(keys.remaining(), 2u);  // one key taken per read, none ahead
  EXPECT_EQ(con.readKey(), 0);
  EXPECT_EQ(keys.remaining(), 1u);
  EXPECT_EQ(con.readKey(), vt::scan::Up);  // came with its zero byte
  EXPECT_EQ(keys.remaining(), 1u);
  EXPECT_TRUE(con.keyPressed());
  EXPECT_EQ(con.readKey(), 13);
  EXPECT_FALSE(con.keyPressed());
  // Reading beyond the script throws instead of waiting for a key that cannot come.
  EXPECT_THROW(con.readKey(), vt::ScriptExhausted);
}

TEST(ConsoleModel, FiftyRowModeHasFiftyRowsAndTwentyFiveClearsThem) {
  vt::Console con;
  con.setMode(50);
  EXPECT_EQ(con.rows(), 50);
  con.gotoXY(1, 50);
  con.write("z");
  EXPECT_EQ(con.cell(1, 50).ch, 'z');
  con.setMode(25);
  EXPECT_EQ(con.rows(), 25);
  // Row 50 can still be looked at in the 25-row mode, and the old z must not linger there.
  EXPECT_EQ(con.cell(1, 50).ch, ' ');
  con.gotoXY(1, 30);  // outside the 25-row screen: ignored
  EXPECT_EQ(con.whereY(), 1);
}

TEST(ConsoleModel, NewModesAndWholeScreenClearsAreCountedAsScreens) {
  vt::Console con;
  con.setMode(25);
  // Later counts are compared with this one, so the test does not depend on how many the first
  // setMode adds.
  const int first = con.screensCleared();
  // Leaves out row 1, which is enough to make the clear below a partial one.
  con.window(1, 2, 80, 25);
  con.clrScr();  // a window only: the same screen
  EXPECT_EQ(con.screensCleared(), first);
  con.fullWindow();
  con.clrScr();
  EXPECT_EQ(con.screensCleared(), first + 1);
  con.setMode(50);
  EXPECT_EQ(con.screensCleared(), first + 2);
}

}  // namespace

namespace {

// A console that draws no cells keeps its cursor where a drawing one puts
// it: plain text, text that wraps once or many times, control bytes, a
// window, the bottom row (where a drawing console scrolls).
struct CursorCase {
  const char* what;
  int x1, y1, x2, y2;  // the window
  int x, y;            // where the writing starts in it
  std::vector<std::string> texts;
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.what; }

class UndrawnCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(UndrawnCursor, EndsWhereTheDrawnOneDoes) {
  const CursorCase& c = GetParam();
  vt::Console drawn, undrawn(nullptr, vt::Cells::NotDrawn);
  for (vt::Console* con : {&drawn, &undrawn}) {
    con->setMode(25);
    con->window(c.x1, c.y1, c.x2, c.y2);
    con->gotoXY(c.x, c.y);
  }
  for (const std::string& text : c.texts) {
    drawn.write(text);
    undrawn.write(text);
    ASSERT_EQ(undrawn.whereX(), drawn.whereX()) << text;
    ASSERT_EQ(undrawn.whereY(), drawn.whereY()) << text;
  }
  undrawn.writeln("and a line");
  drawn.writeln("and a line");
  EXPECT_EQ(undrawn.whereX(), drawn.whereX());
  EXPECT_EQ(undrawn.whereY(), drawn.whereY());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, UndrawnCursor,
    testing::Values(
        CursorCase{"plain text", 1, 1, 80, 25, 1, 1, {"Hello", " there"}},
        CursorCase{"up to the last column", 1, 1, 80, 25, 71, 3, {"0123456789", "x"}},
        CursorCase{"one past the last column", 1, 1, 80, 25, 71, 3, {"0123456789x"}},
        CursorCase{"wrapping many rows in a window", 11, 3, 20, 8, 4, 2,
                   {std::string(47, 'a'), std::string(10, 'b')}},
        CursorCase{"wrapping at the bottom row", 1, 1, 80, 25, 75, 25, {std::string(200, 'z')}},
        CursorCase{"control bytes", 5, 5, 40, 20, 3, 3,
                   {"ab\bc\rdef\ngh\a", "\n\n\n", std::string(36, 'q') + "\r"}},
        CursorCase{"a one-column window", 30, 10, 30, 12, 1, 1, {"abcd", "e"}}),
    vgtest::ByWhat());

TEST(ConsoleModel, AConsoleThatDrawsNoCellsHasNoneToRead) {
  vt::Console con(nullptr, vt::Cells::NotDrawn);
  con.setMode(25);
  con.write("text");
  EXPECT_FALSE(con.drawsCells());
  EXPECT_FALSE(con.anyDirty());
  EXPECT_THROW(con.cell(1, 1), std::logic_error);
  EXPECT_THROW(con.rowText(1), std::logic_error);
}

}  // namespace
