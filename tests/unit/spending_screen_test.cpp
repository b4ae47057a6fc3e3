// The two-pane spending screen, driven by scripted keys and read back from
// the screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/careers/spending_screen.h"
#include "career_fixture.h"
#include "case_names.h"
#include "console/menu.h"

namespace {

using careertest::Entry;
using careertest::InfoRow;
using careertest::Line;
using careertest::ListRow;
using careertest::Rig;

// The first `count` entries of the table on the screen every step runs.
void RunScreen(Rig& rig, vg::SkillTable& table, vg::CareerWork& work, vg::MainStats& traits,
               int count, int points) {
  for (int i = 1; i <= vg::MAXSKILLS; ++i) work.showList[i] = static_cast<std::uint8_t>(i);
  work.showCount = static_cast<std::uint8_t>(count);
  work.careerPoints = static_cast<std::int16_t>(points);
  work.freePoints = static_cast<std::int16_t>(points);
  vg::RunSpendingScreen(rig.con, table, work, traits);
}

vg::MainStats Traits() {
  vg::MainStats t;
  t.career = "Navigator";
  t.age = 22;
  return t;
}

struct Snapshot {
  int level, cost, free;
  std::string line, freeRow;
};

// Raising and taking back a Related skill: the price of each level, the
// refunds, and the floor it started at.
TEST(SpendPoints, PricesAndRefundsARelatedSkill) {
  Rig rig;
  auto work = careertest::EmptyWork();
  careertest::AddSkill(*work, Entry("Piloting", 2, 1, 1, 2, 10));
  work->turningPoint = 1;
  vg::MainStats traits = Traits();
  std::vector<Snapshot> seen;
  rig.keys.onWait = [&](vt::Console& con) {
    const vg::SkillEntry& e = work->workSkills[1];
    seen.push_back({e.level, e.cost, work->freePoints, ListRow(con, 1), InfoRow(con, 6)});
  };
  rig.keys.right(3).left(3).type("q").type("y");
  RunScreen(rig, work->workSkills, *work, traits, 1, 5);

  struct Want {
    const char* after;
    int level, cost, free;
    std::string line;
  };
  const std::vector<Want> want = {
      {"start", 1, 2, 5, Line("Piloting", "   ", "  2", "  1")},
      {"right", 2, 3, 3, Line("Piloting", "  *", "  3", "  2")},
      {"right", 3, 4, 0, Line("Piloting", "  *", "  4", "  3")},
      {"right, too dear", 3, 4, 0, Line("Piloting", "  *", "  4", "  3")},
      {"left", 2, 3, 3, Line("Piloting", "  *", "  3", "  2")},
      {"left", 1, 2, 5, Line("Piloting", "   ", "  2", "  1")},
      {"left, at the floor", 1, 2, 5, Line("Piloting", "   ", "  2", "  1")},
  };
  ASSERT_GE(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + ": after " + want[i].after);
    EXPECT_EQ(seen[i].level, want[i].level);
    EXPECT_EQ(seen[i].cost, want[i].cost);
    EXPECT_EQ(seen[i].free, want[i].free);
    EXPECT_EQ(seen[i].line, want[i].line);
    EXPECT_EQ(seen[i].freeRow, "Points Remaining Free = " +
                                   std::string(want[i].free < 10 ? " " : "") +
                                   std::to_string(want[i].free));
  }
  EXPECT_EQ(rig.keys.remaining(), 0u);
}

struct LineCase {
  const char* what;
  vg::SkillEntry entry;
  std::string text;
  int color;
};

class SkillLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(SkillLineCases, ColumnsDashesAndColour) {
  const LineCase& c = GetParam();
  Rig rig;
  vg::SplitScreen(rig.con);
  rig.con.gotoXY(1, 4);
  vg::ShowSkillLine(rig.con, c.entry);
  EXPECT_EQ(ListRow(rig.con, 4), c.text);
  for (int x = 2; x <= 37; ++x) EXPECT_EQ(rig.con.cell(x, 5).attr, c.color) << "column " << x;
  EXPECT_EQ(rig.con.textAttr() & 0x0F, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SkillLineCases,
    ::testing::Values(
        LineCase{"not held: price of level 0, level dash",
                 Entry("Melee", 3, -1, -1, 2, 10), Line("Melee", "   ", "  2", "  -"), 12},
        LineCase{"at maxLevel: cost dash", Entry("Tracking", 2, 4, 4, 9, 4),
                 Line("Tracking", "   ", "  -", "  4"), 14},
        LineCase{"bought here: star", Entry("Computers", 1, 2, 5, 3, 10),
                 Line("Computers", "  *", "  3", "  5"), 2},
        LineCase{"two-digit cost and level", Entry("Survival", 3, 9, 9, 15, 10),
                 Line("Survival", "   ", " 15", "  9"), 12},
        LineCase{"language lacking", Entry("Anglic", 1, -1, -1, 1, 0),
                 Line("Anglic", "   ", "  1", "  -"), 2},
        LineCase{"language learnt here", Entry("Anglic", 1, -1, 0, 1, 0),
                 Line("Anglic", "  *", "  -", "  0"), 2},
        LineCase{"26-character name fills its columns",
                 Entry("Abcdefghijklmnopqrstuvwxyz", 1, 0, 0, 1, 3),
                 Line("Abcdefghijklmnopqrstuvwxyz", "   ", "  1", "  0"), 2}),
    vgtest::ByWhat());

// A language: bought once for one point, shown with the star, given back.
TEST(SpendPoints, LanguageIsBoughtAndGivenBack) {
  Rig rig;
  auto work = careertest::EmptyWork();
  careertest::AddLang(*work, "Anglic");
  careertest::AddLang(*work, "Tessan");
  work->workLangs[2].level = 0;  // known before the screen
  work->workLangs[2].floorLevel = 0;
  vg::MainStats traits = Traits();
  traits.career = "Languages";
  std::vector<Snapshot> seen;
  rig.keys.onWait = [&](vt::Console& con) {
    const vg::SkillEntry& e = work->workLangs[1];
    seen.push_back({e.level, e.cost, work->freePoints, ListRow(con, 1), ListRow(con, 2)});
  };
  // Right twice on the lacking one (the second finds it at its maximum), Left
  // gives it back; on the known one Left and Right do nothing.
  rig.keys.right(2).left().down().left().right().type("e").type("Y");
  RunScreen(rig, work->workLangs, *work, traits, 2, 1);
  const std::string known = Line("Tessan", "   ", "  -", "  0");
  struct Want {
    int level, cost, free;
    std::string line;
  };
  const std::vector<Want> want = {
      {-1, 1, 1, Line("Anglic", "   ", "  1", "  -")},
      {0, 1, 0, Line("Anglic", "  *", "  -", "  0")},
      {0, 1, 0, Line("Anglic", "  *", "  -", "  0")},
      {-1, 1, 1, Line("Anglic", "   ", "  1", "  -")},
      {-1, 1, 1, Line("Anglic", "   ", "  1", "  -")},
      {-1, 1, 1, Line("Anglic", "   ", "  1", "  -")},
      {-1, 1, 1, Line("Anglic", "   ", "  1", "  -")},
  };
  ASSERT_GE(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].level, want[i].level);
    EXPECT_EQ(seen[i].cost, want[i].cost);
    EXPECT_EQ(seen[i].free, want[i].free);
    EXPECT_EQ(seen[i].line, want[i].line);
    EXPECT_EQ(seen[i].freeRow, known);
  }
  EXPECT_EQ(work->workLangs[2].level, 0);
  EXPECT_EQ(work->freePoints, 1);
}

TEST(SplitScreen, FramesBothPanesAndLeavesTheListPane) {
  Rig rig;
  vg::SplitScreen(rig.con);
  const char tl = static_cast<char>(0xC9), tr = static_cast<char>(0xBB),
             bl = static_cast<char>(0xC8), br = static_cast<char>(0xBC),
             h = static_cast<char>(0xCD), v = static_cast<char>(0xBA);
  EXPECT_EQ(rig.con.rowText(1), tl + std::string(38, h) + tr + tl + std::string(37, h) + tr + ' ');
  EXPECT_EQ(rig.con.rowText(25), bl + std::string(38, h) + br + bl + std::string(37, h) + br + ' ');
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(rig.con.cell(1, y).ch, 0xBA);
    EXPECT_EQ(rig.con.cell(40, y).ch, 0xBA);
    EXPECT_EQ(rig.con.cell(41, y).ch, 0xBA);
    EXPECT_EQ(rig.con.cell(79, y).ch, static_cast<std::uint8_t>(v));
  }
  EXPECT_EQ(rig.con.cell(1, 1).attr, 0x07);
  EXPECT_EQ(rig.con.windowLeft(), 2);
  EXPECT_EQ(rig.con.windowTop(), 2);
  EXPECT_EQ(rig.con.windowRight(), 39);
  EXPECT_EQ(rig.con.windowBottom(), 24);
}

TEST(ShowTermInfo, WritesTheInformationPane) {
  Rig rig;
  auto work = careertest::EmptyWork();
  work->turningPoint = 3;
  work->careerPoints = 12;
  work->freePoints = 7;
  vg::MainStats traits = Traits();
  traits.age = 31;
  vg::SplitScreen(rig.con);
  vg::ShowTermInfo(rig.con, *work, traits);
  const std::vector<std::pair<int, std::string>> rows = {
      {1, "Navigator"},
      {2, "Turning Point:  3"},
      {3, "Age at end of this term: 31"},
      {4, ""},
      {5, "Career Skill Points   = 12"},
      {6, "Points Remaining Free =  7"},
      {7, ""},
      {8, ""},
      {10, "* means spent points this term"},
      {11, "First number is cost to raise it"},
      {12, "Second number is current level"},
      {14, "Up/Down Arrow keys select a skill"},
      {15, "Right arrow increases skill level"},
      {16, "Left arrow decreases level ( if *)"},
      {18, "Press 'q' or 'e' to finish term"},
      {19, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(InfoRow(rig.con, row), text) << "row " << row;
  EXPECT_EQ(rig.con.cell(42, 2).ch, ' ');
  EXPECT_EQ(rig.con.cell(43, 2).attr, 0x0F);
}

// The bar takes the entry's colour on blue over columns 2..28; the rest of the
// line, the other lines and the information pane keep their colours.
TEST(SpendPoints, BarColoursOnBothPanes) {
  Rig rig;
  auto work = careertest::EmptyWork();
  careertest::AddSkill(*work, Entry("Melee", 1, -1, -1, 1, 10));
  careertest::AddSkill(*work, Entry("Piloting", 2, -1, -1, 1, 10));
  careertest::AddSkill(*work, Entry("Survival", 3, -1, -1, 2, 10));
  vg::MainStats traits = Traits();
  std::vector<std::vector<int>> attrs;  // per wait: attr of rows 2..4 at col 2, 28, 29; pane 1
  rig.keys.onWait = [&](vt::Console& con) {
    std::vector<int> a;
    for (int y = 2; y <= 4; ++y)
      for (int x : {2, 28, 29, 37}) a.push_back(con.cell(x, y).attr);
    bool infoWhite = true;
    for (int y = 2; y <= 24; ++y)
      for (int x = 42; x <= 78; ++x) infoWhite = infoWhite && con.cell(x, y).attr == 0x0F;
    a.push_back(infoWhite);
    attrs.push_back(a);
  };
  rig.keys.down().down().down().type("q").type("y");
  RunScreen(rig, work->workSkills, *work, traits, 3, 4);
  const std::vector<std::vector<int>> want = {
      {0x12, 0x12, 0x02, 0x02, 0x0E, 0x0E, 0x0E, 0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 1},
      {0x02, 0x02, 0x02, 0x02, 0x1E, 0x1E, 0x0E, 0x0E, 0x0C, 0x0C, 0x0C, 0x0C, 1},
      {0x02, 0x02, 0x02, 0x02, 0x0E, 0x0E, 0x0E, 0x0E, 0x1C, 0x1C, 0x0C, 0x0C, 1},
      {0x02, 0x02, 0x02, 0x02, 0x0E, 0x0E, 0x0E, 0x0E, 0x1C, 0x1C, 0x0C, 0x0C, 1},
  };
  ASSERT_GE(attrs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(attrs[i], want[i]) << "wait " << i;
}

// 40 entries in 23 rows: the bar runs down to the last row, then every Down
// scrolls one line until entry 40 is on the last row; Right there raises
// entry 40, the one under the bar, and rewrites the last row; Up scrolls back.
TEST(SpendPoints, ScrollsAFortyEntryListToItsEndAndBack) {
  Rig rig;
  auto work = careertest::EmptyWork();
  auto name = [](int i) { return std::string("Skill ") + (i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 1; i <= 40; ++i)
    careertest::AddSkill(*work, Entry(name(i), 1 + i % 3, -1, -1, 1, 10));
  vg::MainStats traits = Traits();
  struct View {
    std::string first, last;
    int barRow;
    std::string frameBottom;
    std::vector<std::string> rows;
    std::string lastLine, freeRow;
  };
  std::vector<View> views;
  rig.keys.onWait = [&](vt::Console& con) {
    int bar = 0;
    for (int y = 2; y <= 24; ++y)
      if ((con.cell(2, y).attr & 0xF0) == 0x10) bar = bar ? -1 : y - 1;
    std::vector<std::string> rows;
    for (int y = 2; y <= 24; ++y) rows.push_back(con.rowText(y, 2, 27));
    views.push_back({con.rowText(2, 2, 27), con.rowText(24, 2, 27), bar, con.rowText(25), rows,
                     ListRow(con, 23), InfoRow(con, 6)});
  };
  rig.keys.down(22).down(17).down(3).right().up(22).up(17).up(2).right().type("q").type("y");
  RunScreen(rig, work->workSkills, *work, traits, 40, 5);
  auto shown = [&](int i) { return std::string(26 - name(i).size(), ' ') + name(i); };
  const char h = static_cast<char>(0xCD);
  const std::string frame = static_cast<char>(0xC8) + std::string(38, h) + static_cast<char>(0xBC) +
                            static_cast<char>(0xC8) + std::string(37, h) + static_cast<char>(0xBC) + ' ';
  struct Want {
    int wait, first, last, bar;
  };
  const std::vector<Want> want = {
      {0, 1, 23, 1},     {22, 1, 23, 23},  {23, 2, 24, 23},  {39, 18, 40, 23},
      {42, 18, 40, 23},  {43, 18, 40, 23}, {65, 18, 40, 1},  {66, 17, 39, 1},
      {82, 1, 23, 1},    {84, 1, 23, 1},
  };
  ASSERT_GE(views.size(), 86u);
  for (const Want& w : want) {
    SCOPED_TRACE("wait " + std::to_string(w.wait));
    EXPECT_EQ(views[w.wait].first, shown(w.first));
    EXPECT_EQ(views[w.wait].last, shown(w.last));
    EXPECT_EQ(views[w.wait].barRow, w.bar);
    EXPECT_EQ(views[w.wait].frameBottom, frame);
  }
  // Every row between agrees with the scroll position at the end of the list.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(views[39].rows[r - 1], shown(17 + r)) << "row " << r;
  // Right with 17 entries scrolled off: entry 40 (Related, 1 point) is bought
  // and its line rewritten on the last row; the row above is untouched.
  EXPECT_EQ(views[42].lastLine, Line(name(40), "   ", "  1", "  -"));
  EXPECT_EQ(views[43].lastLine, Line(name(40), "  *", "  1", "  0"));
  EXPECT_EQ(views[43].rows[21], shown(39));
  EXPECT_EQ(views[42].freeRow, "Points Remaining Free =  5");
  EXPECT_EQ(views[43].freeRow, "Points Remaining Free =  4");
  EXPECT_EQ(work->workSkills[40].level, 0);
  EXPECT_EQ(work->workSkills[40].category, 2);
  EXPECT_EQ(work->workSkills[23].level, -1);  // the entry on the bar's pane row unscrolled
  EXPECT_EQ(work->workSkills[1].level, 0);    // Right on entry 1 after scrolling back
  EXPECT_EQ(work->freePoints, 3);
}

// 'q' then a key that is no answer keeps the question; 'n' redraws the pane
// without it and the list goes on; 'e' and 'Y' end the screen.
TEST(SpendPoints, QuestionIsRedrawnAwayByN) {
  Rig rig;
  auto work = careertest::EmptyWork();
  careertest::AddSkill(*work, Entry("Melee", 1, -1, -1, 1, 10));
  careertest::AddSkill(*work, Entry("Piloting", 1, -1, -1, 1, 10));
  vg::MainStats traits = Traits();
  std::vector<std::string> row8;
  std::vector<int> row8attr;
  rig.keys.onWait = [&](vt::Console& con) {
    row8.push_back(InfoRow(con, 8));
    row8attr.push_back(con.cell(43, 9).attr);
  };
  rig.keys.type("q").type("x").ext(vt::scan::Down).type("n").down().right().type("e").type("Y");
  RunScreen(rig, work->workSkills, *work, traits, 2, 3);
  const std::string q = "Are You Sure You Are Done [Y/N]";
  const std::vector<std::string> want = {"", q, q, q, "", "", "", q};
  EXPECT_EQ(row8, want);
  EXPECT_EQ(row8attr[1], 0x02);
  EXPECT_EQ(work->workSkills[2].level, 0);  // the list went on after 'n'
  EXPECT_EQ(work->workSkills[1].level, -1);
  EXPECT_EQ(work->freePoints, 2);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  // The screen ends cleared, with the full screen as the window.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(rig.con.rowText(y), std::string(80, ' '));
  EXPECT_EQ(rig.con.windowRight(), 80);
  EXPECT_EQ(rig.con.windowBottom(), 25);
  EXPECT_EQ(rig.con.textAttr() & 0x70, 0);
}

TEST(SpendPoints, EnterRedrawsOnlyTheInformationPane) {
  Rig rig;
  auto work = careertest::EmptyWork();
  careertest::AddSkill(*work, Entry("Melee", 1, -1, -1, 1, 10));
  vg::MainStats traits = Traits();
  // At each wait: are the marks left at the previous wait still there?
  std::vector<std::pair<bool, bool>> marks;
  rig.keys.onWait = [&](vt::Console& con) {
    marks.push_back({con.cell(60, 15).ch == '#', con.cell(30, 15).ch == '#'});
    con.setCell(60, 15, vt::Cell{'#', 0x0F});  // pane 1
    con.setCell(30, 15, vt::Cell{'#', 0x0F});  // pane 2
  };
  rig.keys.enter().down().type("q").type("y");
  RunScreen(rig, work->workSkills, *work, traits, 1, 3);
  ASSERT_GE(marks.size(), 3u);
  EXPECT_EQ(marks[0], std::make_pair(false, false));
  EXPECT_EQ(marks[1], std::make_pair(false, true));  // Enter: pane 1 redrawn, list untouched
  EXPECT_EQ(marks[2], std::make_pair(true, true));   // Down on one line: nothing redrawn
}

// Moving the bar recolours the two rows' bar cells and nothing else; a key
// that changes nothing repaints nothing.
TEST(SpendPoints, MovingTheBarRecoloursOnlyTwoBars) {
  careertest::RecordingBackend keys;
  vt::Console con(&keys);
  con.setMode(25);
  auto work = careertest::EmptyWork();
  for (const char* n : {"Melee", "Piloting", "Survival"})
    careertest::AddSkill(*work, Entry(n, 2, -1, -1, 1, 10));
  vg::MainStats traits = Traits();
  keys.down().up().up().ext(vt::scan::F1).type("z").type("q").type("y");
  for (int i = 1; i <= 3; ++i) work->showList[i] = static_cast<std::uint8_t>(i);
  work->showCount = 3;
  vg::RunSpendingScreen(con, work->workSkills, *work, traits);
  ASSERT_GE(keys.updates.size(), 7u);
  using careertest::Cells;
  EXPECT_EQ(keys.updates[1], Cells({2, 3}, 2, 28));  // Down: rows 1 and 2 of the pane
  EXPECT_EQ(keys.updates[2], Cells({2, 3}, 2, 28));  // Up: back
  EXPECT_TRUE(keys.updates[3].empty());              // Up on the first line
  EXPECT_TRUE(keys.updates[4].empty());              // F1
  EXPECT_TRUE(keys.updates[5].empty());              // a letter
  for (auto [x, y] : keys.updates[6]) {              // 'q': the question only
    EXPECT_EQ(y, 9);
    EXPECT_TRUE(x >= 43 && x <= 74) << x;
  }
}

}  // namespace
