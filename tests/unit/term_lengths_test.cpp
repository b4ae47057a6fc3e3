// Term lengths: rolled on the die or entered from real dice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/body/attributes.h"
#include "app/body/body_steps.h"
#include "app/core/dice.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace {

using Terms = vg::TermTable;

TEST(TermLengths, TypedLengthReadings) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"7", 7},  {"10", 10}, {" 3", 3}, {"+4", 4}, {"0", 0},   {"", 0},    {"ab", 0},
      {"4 ", 0}, {"11", 11}, {"-", 99}, {"-3", 99}, {".5", 99}, {"1.", 99}, {".", 99},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(vg::ReadTermEntry(text), value) << "'" << text << "'";
}

TEST(TermLengths, RolledFillsAllSixFromTheDie) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.enter();
  vg::ScriptedSource src({1, 10, 4, 7, 2, 9});
  vg::Dice dice(src);
  vg::MainStats t;
  t.allTerms = Terms{5, 5, 5, 5, 5, 5, 5};
  vg::GetTermLengths(con, dice, t);
  EXPECT_EQ(t.allTerms, (Terms{0, 1, 10, 4, 7, 2, 9}));
  EXPECT_EQ(src.remaining(), 0u);
}

struct EntryCase {
  std::vector<std::string> typed;
  Terms expected;
};

TEST(TermLengths, EnteredLengths) {
  const std::vector<EntryCase> cases = {
      {{"7", "3", "0"}, {1, 7, 3, 0, 0, 0, 0}},
      // term 1 refuses 0, empty and letters
      {{"0", "", "ab", "11", "-1", "5", "0"}, {1, 5, 0, 0, 0, 0, 0}},
      // on term 2 a point is refused, not read as 0
      {{"2", "1.", ".5", "-", "11", "10", ""}, {1, 2, 10, 0, 0, 0, 0}},
      // letters on term 2 read as 0 and end the list
      {{"2", "xy"}, {1, 2, 0, 0, 0, 0, 0}},
      // all six: no prompt after the sixth
      {{"1", "2", "3", "4", "5", "6"}, {1, 1, 2, 3, 4, 5, 6}},
      {{" 9", "+8", "10", "10", "10", "1"}, {1, 9, 8, 10, 10, 10, 1}},
  };
  for (const auto& c : cases) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    keys.down().enter();
    for (const auto& s : c.typed) keys.type(s).enter();
    vg::ScriptedSource src;
    vg::Dice dice(src);
    vg::MainStats t;
    t.allTerms = Terms{7, 7, 7, 7, 7, 7, 7};
    vg::GetTermLengths(con, dice, t);
    EXPECT_EQ(t.allTerms, c.expected) << c.typed.front() << " ...";
    EXPECT_EQ(keys.remaining(), 0u) << "every typed entry was asked for";
    EXPECT_EQ(src.draws(), 0u);
  }
}

TEST(TermLengths, EntryScreenLines) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.down().enter();
  keys.type("0").enter();  // refused: term 1 asked again
  keys.type("4").enter();
  keys.type("6").enter();
  keys.type("0").enter();
  std::vector<std::vector<std::string>> screens;
  std::pair<int, int> firstBar{0, 0};
  keys.onWait = [&](vt::Console& c) {
    std::vector<std::string> s;
    for (int y = 1; y <= 25; ++y) s.push_back(vt::CEW(c.rowText(y)));
    if (screens.empty())
      for (int x = 1; x <= 80; ++x)
        if (c.cell(x, 4).attr == 0x1F) {
          if (firstBar.first == 0) firstBar.first = x;
          firstBar.second = x;
        }
    screens.push_back(s);
  };
  vg::ScriptedSource src;
  vg::Dice dice(src);
  vg::MainStats t;
  vg::GetTermLengths(con, dice, t);
  ASSERT_EQ(screens.size(), 10u);
  const auto& menu = screens[0];
  EXPECT_EQ(firstBar, (std::pair<int, int>{7, 25})) << "the method bar is 19 columns wide";
  EXPECT_EQ(menu[2], " Select how to generate term lengths");
  EXPECT_EQ(menu[3], "      Determine Randomly");
  EXPECT_EQ(menu[4], "      User Enters Rolls");
  // rows are 0-based here: term i is on screen row i + 8
  const auto& term1 = screens[2];
  EXPECT_EQ(term1[6], "Roll 1d10 ( 1-10 years per term):");
  EXPECT_EQ(term1[8], "Term #1                      [__]");
  EXPECT_EQ(screens[3][8], "Term #1                      [0_]");
  EXPECT_EQ(screens[4][8], "Term #1                      [__]") << "asked again at the same row";
  const auto& last = screens[8];
  EXPECT_EQ(last[8], "Term #1                      [4_]");
  EXPECT_EQ(last[9], "Term #2, enter zero to stop  [6_]");
  EXPECT_EQ(last[10], "Term #3, enter zero to stop  [__]");
  EXPECT_EQ(con.cell(1, 7).attr, 0x0B);
  EXPECT_EQ(t.allTerms, (Terms{1, 4, 6, 0, 0, 0, 0}));
}

}  // namespace
