// The menu bar, boxes, header, prompts and the field editor, driven by
// scripted keys and read back from the screen model.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text_files.h"
#include "console/console.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"
#include "temp_dir.h"

namespace {

struct Rig {
  vt::ScriptedBackend keys;
  vt::Console con{&keys};
  Rig() { con.setMode(25); }
};

void WriteMenu(vt::Console& con, const std::vector<std::string>& lines) {
  vt::Header(con);
  vt::Instruct(con, " Pick one");
  for (const auto& l : lines) con.writeln(l);
  con.writeln();
}

struct MenuCase {
  const char* name;
  int count;
  std::function<void(vt::ScriptedBackend&)> keys;
  int expected;
};

class ActiveMenuCases : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ActiveMenuCases, ReturnsTheLineUnderTheBar) {
  const MenuCase& c = GetParam();
  Rig rig;
  std::vector<std::string> lines;
  for (int i = 0; i < c.count; ++i) lines.push_back("      Item " + std::to_string(i + 1));
  WriteMenu(rig.con, lines);
  c.keys(rig.keys);
  rig.keys.enter();
  // At every key the menu's lines are offered, the bar where it is painted.
  int waits = 0;
  rig.keys.onWait = [&](vt::Console& con) {
    ++waits;
    const vt::BarMenu m = con.barMenu();
    EXPECT_EQ(m.left, 7);
    EXPECT_EQ(m.right, 25);
    EXPECT_EQ(m.top, 4);
    EXPECT_EQ(m.bottom, 3 + c.count);
    ASSERT_GE(m.bar, 4);
    EXPECT_EQ(con.cell(7, m.bar).attr, vt::BARATTR);
    EXPECT_EQ(con.cell(25, m.bar).attr, vt::BARATTR);
  };
  EXPECT_EQ(vt::ActiveMenu(rig.con, 7, 4, 19, c.count), c.expected);
  EXPECT_GT(waits, 0);
  EXPECT_EQ(rig.con.barMenu(), vt::BarMenu{});  // forgotten with the key that chose
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(rig.con.textAttr(), 0x0F);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ActiveMenuCases,
    ::testing::Values(
        MenuCase{"EnterAtOnce", 3, [](vt::ScriptedBackend&) {}, 1},
        MenuCase{"DownTwice", 3, [](vt::ScriptedBackend& k) { k.down(2); }, 3},
        MenuCase{"UpFromFirstWrapsToLast", 4, [](vt::ScriptedBackend& k) { k.up(); }, 4},
        MenuCase{"DownFromLastWrapsToFirst", 3, [](vt::ScriptedBackend& k) { k.down(3); }, 1},
        MenuCase{"OneLineMenuStays", 1, [](vt::ScriptedBackend& k) { k.up().down().down(); }, 1},
        MenuCase{"LettersEscapeAndFunctionKeysIgnored", 3,
                 [](vt::ScriptedBackend& k) {
                   k.down().type("x5 ").byte(27).ext(vt::scan::F1).ext(vt::scan::Left);
                   k.ext(vt::key::Enter);  // an extended key whose scan code is 13
                 },
                 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ActiveMenu, BarIsWhiteOnBlueOverItsWidthAndOtherLinesKeepTheirColours) {
  Rig rig;
  WriteMenu(rig.con, {"      Determine Randomly", "      Male", "      Female"});
  // A line written in another colour keeps it: only two rows are repainted.
  rig.con.setCellAttr(10, 6, 0x0C);
  std::vector<std::vector<std::uint8_t>> seen;
  rig.keys.onWait = [&](vt::Console& con) {
    std::vector<std::uint8_t> attrs;
    for (int y = 4; y <= 6; ++y)
      for (int x = 6; x <= 26; ++x) attrs.push_back(con.cell(x, y).attr);
    seen.push_back(attrs);
  };
  rig.keys.down().enter();
  ASSERT_EQ(vt::ActiveMenu(rig.con, 7, 4, 19, 3), 2);
  ASSERT_EQ(seen.size(), 2u);
  auto at = [&](int snap, int x, int y) { return seen[snap][(y - 4) * 21 + (x - 6)]; };
  // First wait: bar on row 4, columns 7..25.
  EXPECT_EQ(at(0, 7, 4), 0x1F);
  EXPECT_EQ(at(0, 25, 4), 0x1F);
  EXPECT_EQ(at(0, 6, 4), 0x0F);   // column before the bar untouched
  EXPECT_EQ(at(0, 26, 4), 0x07);  // after the bar: the cleared screen's blank
  EXPECT_EQ(at(0, 7, 5), 0x0F);
  EXPECT_EQ(at(0, 10, 6), 0x0C);
  // Second wait: bar moved to row 5; row 4 back to white on black.
  EXPECT_EQ(at(1, 7, 4), 0x0F);
  EXPECT_EQ(at(1, 12, 5), 0x1F);
  EXPECT_EQ(at(1, 10, 6), 0x0C);
  // The chosen line keeps its bar after the return.
  EXPECT_EQ(rig.con.cell(8, 5).attr, 0x1F);
  EXPECT_EQ(rig.con.rowText(5, 1, 10), "      Male");
}

TEST(MakeBar, RecoloursOnlyTheCellsAndNothingWhenEndIsBeforeStart) {
  Rig rig;
  rig.con.gotoXY(1, 3);
  rig.con.write("hello");
  vt::MakeBar(rig.con, 2, 3, 4, 0x4E);
  EXPECT_EQ(rig.con.rowText(3, 1, 5), "hello");
  EXPECT_EQ(rig.con.cell(1, 3).attr, 0x07);
  EXPECT_EQ(rig.con.cell(2, 3).attr, 0x4E);
  EXPECT_EQ(rig.con.cell(4, 3).attr, 0x4E);
  EXPECT_EQ(rig.con.cell(5, 3).attr, 0x07);
  vt::MakeBar(rig.con, 5, 3, 4, 0x4E);
  EXPECT_EQ(rig.con.cell(5, 3).attr, 0x07);
}

TEST(MakeBorder, DrawsSingleAndDoubleBoxesInLightGrey) {
  Rig rig;
  vt::MakeBorder(rig.con, 1, 1, 40, 25, 2);
  EXPECT_EQ(rig.con.cell(1, 1).ch, 0xC9);
  EXPECT_EQ(rig.con.cell(40, 1).ch, 0xBB);
  EXPECT_EQ(rig.con.cell(1, 25).ch, 0xC8);
  EXPECT_EQ(rig.con.cell(40, 25).ch, 0xBC);
  EXPECT_EQ(rig.con.cell(20, 1).ch, 0xCD);
  EXPECT_EQ(rig.con.cell(1, 12).ch, 0xBA);
  EXPECT_EQ(rig.con.cell(40, 12).ch, 0xBA);
  EXPECT_EQ(rig.con.cell(20, 12).ch, ' ');
  EXPECT_EQ(rig.con.cell(40, 25).attr, 0x07);
  EXPECT_EQ(rig.con.textAttr(), 0x07);
  // Corners side by side when x2 = x1 + 1.
  vt::MakeBorder(rig.con, 50, 3, 51, 5, 1);
  EXPECT_EQ(rig.con.rowText(3, 50, 52), "\xDA\xBF ");
  EXPECT_EQ(rig.con.rowText(4, 50, 51), "\xB3\xB3");
  EXPECT_EQ(rig.con.rowText(5, 50, 51), "\xC0\xD9");
}

TEST(Header, TitleLineIsYellowOnRowOneAndLeavesTheCursorOnRowThree) {
  Rig rig;
  vt::SetBuildWord("SLOW");
  rig.con.textBackground(1);
  vt::Header(rig.con);
  const std::string title =
      "VORTEL Character Generator                   Version 1.3 SLOW ( 11 Feb 2002)";
  EXPECT_EQ(title.size(), 76u);
  EXPECT_EQ(rig.con.rowText(1, 1, 76), title);
  EXPECT_EQ(rig.con.cell(1, 1).attr, 0x0E);
  EXPECT_EQ(rig.con.rowText(2), std::string(80, ' '));
  EXPECT_EQ(rig.con.whereY(), 3);
  EXPECT_EQ(rig.con.whereX(), 1);
  EXPECT_EQ(rig.con.textAttr(), 0x0F);
  // The screen was cleared in the background in force (blue).
  EXPECT_EQ(rig.con.cell(80, 20).attr & 0xF0, 0x10);
  vt::SetBuildWord("FAST");
  EXPECT_EQ(vt::TitleLine().substr(57, 4), "FAST");
}

TEST(Prompts, InstructIsLightCyanAndReturnKeyWaitsForAPlainEnter) {
  Rig rig;
  vt::Header(rig.con);
  vt::Instruct(rig.con, " Select your gender");
  EXPECT_EQ(rig.con.rowText(3, 1, 19), " Select your gender");
  EXPECT_EQ(rig.con.cell(2, 3).attr, 0x0B);
  EXPECT_EQ(rig.con.textAttr(), 0x0F);
  rig.keys.type("xq").byte(27).ext(13).ext(vt::scan::Down).enter().type("after");
  vt::ReturnKey(rig.con, "to continue.", true);
  EXPECT_EQ(rig.con.rowText(4, 1, 35), "Press enter/return key to continue.");
  EXPECT_EQ(rig.con.cell(1, 4).attr, 0x0B);
  EXPECT_EQ(rig.keys.remaining(), 5u);  // stopped at the plain Enter
}

TEST(Prompts, ReturnKeyWithoutPromptWritesNothing) {
  Rig rig;
  rig.keys.enter();
  vt::ReturnKey(rig.con, "ignored", false);
  EXPECT_EQ(rig.con.rowText(1), std::string(80, ' '));
}

struct FieldCase {
  const char* name;
  int maxLen;
  std::function<void(vt::ScriptedBackend&)> keys;
  std::string text;  // the edited text
  int bells;
};

class GetFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetFieldCases, EditsTheText) {
  const FieldCase& c = GetParam();
  Rig rig;
  c.keys(rig.keys);
  rig.keys.enter();
  vt::String80 text;
  std::int16_t value = 99, code = 99;
  vt::GetField(rig.con, 21, 9, text, c.maxLen, false, value, code);
  EXPECT_EQ(text.str(), c.text);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(code, 99) << "a text field leaves the error variable alone";
  EXPECT_EQ(rig.con.bellCount(), c.bells);
  // The field on screen: text, then underscores, then the closing bracket.
  std::string shown = "[" + c.text + std::string(c.maxLen - c.text.size(), '_') + "]";
  EXPECT_EQ(rig.con.rowText(9, 21, 21 + c.maxLen + 1), shown);
  EXPECT_EQ(rig.con.whereX(), 22 + static_cast<int>(c.text.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GetFieldCases,
    ::testing::Values(
        FieldCase{"EmptyEnter", 2, [](vt::ScriptedBackend&) {}, "", 0},
        FieldCase{"FullFieldRings", 2, [](vt::ScriptedBackend& k) { k.type("123"); }, "12", 1},
        FieldCase{"TildeAndControlCharsRing", 4,
                  [](vt::ScriptedBackend& k) { k.type("a~").byte(1).byte(9).type("b"); }, "ab", 3},
        FieldCase{"EscapeClearsAndGoesOn", 4, [](vt::ScriptedBackend& k) { k.type("abc").byte(27); }, "", 0},
        FieldCase{"CtrlXClears", 4, [](vt::ScriptedBackend& k) { k.type("ab").byte(24).type("z"); }, "z", 0},
        FieldCase{"BackspaceAndDelete", 5,
                  [](vt::ScriptedBackend& k) { k.type("abc").byte(8).byte(127).type("d"); }, "ad", 0},
        FieldCase{"BackspaceOnEmptyRings", 3, [](vt::ScriptedBackend& k) { k.byte(8); }, "", 1},
        FieldCase{"ArrowsTypeNothing", 4,
                  [](vt::ScriptedBackend& k) { k.type("a").up().left().ext(vt::scan::F5).type("b"); }, "ab", 3},
        FieldCase{"TextModeTakesAnything", 2, [](vt::ScriptedBackend& k) { k.type("-5"); }, "-5", 0},
        FieldCase{"PunctuationUpToBrace", 26,
                  [](vt::ScriptedBackend& k) { k.type("Jo-Ann O'Neil {x} 7."); }, "Jo-Ann O'Neil {x} 7.", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GetField, BackspaceLeavesTheCursorOnTheFreedUnderscore) {
  Rig rig;
  int column = 0;
  rig.keys.type("abc").byte(8);
  rig.keys.onWait = [&](vt::Console& con) { column = con.whereX(); };
  rig.keys.enter();
  vt::String80 text;
  std::int16_t value = 0, code = 0;
  vt::GetField(rig.con, 30, 5, text, 26, false, value, code);
  EXPECT_EQ(column, 33);  // "[ab" ends at 32: the cursor is on the underscore at 33
  EXPECT_EQ(rig.con.rowText(5, 30, 34), "[ab__");
}

TEST(GetField, NumericModeShowsTheValueAndConvertsTheText) {
  Rig rig;
  rig.keys.byte(8).type("4x2").enter();
  vt::String80 text = "ignored";
  std::int16_t value = 7, code = 0;
  vt::GetField(rig.con, 1, 1, text, 3, true, value, code);
  EXPECT_EQ(text.str(), "42");
  EXPECT_EQ(value, 42);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(rig.con.bellCount(), 1);  // the x
  Rig empty;
  empty.keys.byte(8).enter();
  vt::String80 t;
  std::int16_t v = 5, c = 0;
  vt::GetField(empty.con, 1, 1, t, 3, true, v, c);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(c, 1);
}

TEST(CEW, RemovesOnlyTrailingBlanks) {
  EXPECT_EQ(vt::CEW("Male  "), "Male");
  EXPECT_EQ(vt::CEW("   "), "");
  EXPECT_EQ(vt::CEW(""), "");
  EXPECT_EQ(vt::CEW("  a b "), "  a b");
  EXPECT_EQ(vt::CEW("tab\t"), "tab\t");
}

TEST(ReadWholeFile, EveryByteOrTheReasonItCannotBeOpened) {
  vgtest::TempDir tmp;
  const std::string bytes("head\r\n\0\x1a tail  \xff", 16);
  tmp.put("DATA.DAT", bytes);
  EXPECT_EQ(vt::ReadWholeFile(tmp.path("DATA.DAT")), bytes);
  tmp.put("EMPTY.DAT", "");
  EXPECT_EQ(vt::ReadWholeFile(tmp.path("EMPTY.DAT")), std::string());

  int err = 0;
  EXPECT_EQ(vt::ReadWholeFile(tmp.path("MISSING.DAT"), &err), std::nullopt);
  EXPECT_EQ(err, ENOENT);
}

}  // namespace
