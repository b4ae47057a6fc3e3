// The two-pane screen on which skill points and language points are spent.
#include "app/careers/spending_screen.h"

#include <algorithm>
#include <string>

#include "console/menu.h"
#include "console/scrolling_list.h"

namespace vg {
namespace {

// n right-aligned in `width` columns (wider when it needs more).
std::string Right(long n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Categories 1 to 3 take entries 0 to 2 of SKILLCOLOR; any other category falls back to entry 3,
// the normal text colour, so the index stays inside the table.
int CategoryColor(const SkillEntry& e) {
  return (e.category >= 1 && e.category <= 3) ? SKILLCOLOR[e.category - 1] : SKILLCOLOR[3];
}

// i is a position in showList, counted from 1, not a table index: with showList[2] = 7, i = 2
// gives table[7].
const SkillEntry& Shown(const SkillTable& table, const CareerWork& work, int i) {
  return table[work.showList[i]];
}

// Pane 2 covers screen rows 2 to 24, which makes 23 lines. The bar spans screen columns 2 to 28:
// the 26 columns of the name and the blank after it. Change these together with PANES and
// ShowSkillLine.
constexpr int kListRows = 23;
constexpr int kBarLeft = 2;
constexpr int kBarRight = 28;

// The bar is placed in screen coordinates while list rows count from the top of the pane, so pane
// row 1 becomes screen row 2. The background colour sits in the high four bits of the attribute,
// hence the factor 16.
void PaintRow(vt::Console& con, int paneRow, const SkillEntry& e, bool bar) {
  const int y = PANES[1].y1 + paneRow - 1;
  vt::MakeBar(con, kBarLeft, y, kBarRight,
              static_cast<std::uint8_t>(CategoryColor(e) + (bar ? vt::BARBACK * 16 : 0)));
}

void WriteLineAt(vt::Console& con, int paneRow, const SkillEntry& e) {
  con.gotoXY(1, paneRow);
  ShowSkillLine(con, e);
}

// Asks in pane 1 and waits until Y or N comes; other keys are ignored. On N the pane is redrawn,
// which wipes the question. Either way pane 1 stays the current window.
bool AskDone(vt::Console& con, const CareerWork& work, const MainStats& traits) {
  UsePane(con, 1);
  con.gotoXY(2, 8);
  con.textColor(SKILLCOLOR[0]);
  con.textBackground(vt::color::Black);
  con.write("Are You Sure You Are Done [Y/N] ");
  con.textColor(SKILLCOLOR[3]);
  for (;;) {
    const vt::Key k = con.getKey();
    if (k.extended) continue;
    if (k.code == 'Y' || k.code == 'y') return true;
    if (k.code == 'N' || k.code == 'n') {
      ShowTermInfo(con, work, traits);
      return false;
    }
  }
}

// One level bought this term given back, with its points.
bool LowerLevel(SkillEntry& e, CareerWork& work) {
  // Levels held before this screen (floorLevel) can't be sold, and -1, not held, is the bottom.
  if (e.level <= -1 || e.level <= e.floorLevel) return false;
  // The refund is the price of the level being given up, so it is looked up before the level
  // drops. Going from 3 to 2 refunds the cost of level 3, and e.cost then holds just what buying
  // level 3 again takes.
  e.cost = SkillCost(e.category, e.level);
  work.freePoints = static_cast<std::int16_t>(work.freePoints + e.cost);
  --e.level;
  return true;
}

}  // namespace

// Relies on e.cost being the price of the next level, which CanRaise compares with the free
// points. A refused raise changes nothing.
bool RaiseLevel(SkillEntry& e, CareerWork& work) {
  if (!CanRaise(e, work)) return false;
  ++e.level;
  work.freePoints = static_cast<std::int16_t>(work.freePoints - e.cost);
  // Only now may cost move on to the following level, since the old value has just been paid. With
  // no further priced level it keeps the old value, and RaisePrice then blocks another purchase
  // without reading it.
  if (e.level < e.maxLevel && HasSkillCost(e.category, e.level + 1))
    e.cost = SkillCost(e.category, e.level + 1);
  return true;
}

// The border lies one cell outside the pane, so the full window must be selected first; pane 2, at
// 2,2 to 39,24, gets its frame at 1,1 to 40,25.
void FramePane(vt::Console& con, int pane) {
  const PaneRect& p = PANES[pane - 1];
  con.fullWindow();
  vt::MakeBorder(con, p.x1 - 1, p.y1 - 1, p.x2 + 1, p.y2 + 1, 2);
}

void SplitScreen(vt::Console& con) {
  con.fullWindow();
  con.textColor(SKILLCOLOR[3]);
  con.textBackground(vt::color::Black);
  con.clrScr();
  FramePane(con, 1);
  FramePane(con, 2);
  con.textColor(SKILLCOLOR[3]);
  con.textBackground(vt::color::Black);
  UsePane(con, 2);
}

void UsePane(vt::Console& con, int pane) {
  const PaneRect& p = PANES[pane - 1];
  con.window(p.x1, p.y1, p.x2, p.y2);
}

void ShowSkillLine(vt::Console& con, const SkillEntry& e) {
  if (!con.drawsCells()) return;
  std::string line = e.name.str();
  if (line.size() < 26) line.insert(0, 26 - line.size(), ' ');
  line += ' ';
  line += (e.level != e.floorLevel) ? "  *" : "   ";
  line += (e.level >= e.maxLevel) ? std::string("  -") : Right(e.cost, 3);
  line += (e.level == -1) ? std::string("  -") : Right(e.level, 3);
  con.textColor(CategoryColor(e));
  con.textBackground(vt::color::Black);
  con.write(line);
  con.textColor(SKILLCOLOR[3]);
}

// Writes just the first screenful; SpendPoints brings in later entries as the list scrolls.
void ShowSkillList(vt::Console& con, const SkillTable& table, const CareerWork& work) {
  UsePane(con, 2);
  const int rows = std::min<int>(kListRows, work.showCount);
  for (int i = 1; i <= rows; ++i) WriteLineAt(con, i, Shown(table, work, i));
}

void ShowTermInfo(vt::Console& con, const CareerWork& work, const MainStats& traits) {
  if (!con.drawsCells()) return;
  UsePane(con, 1);
  con.textColor(SKILLCOLOR[3]);
  con.textBackground(vt::color::Black);
  con.clrScr();
  auto at = [&con](int row, const std::string& text) {
    con.gotoXY(2, row);
    con.write(text);
  };
  at(1, traits.career.str());
  at(2, "Turning Point: " + Right(work.turningPoint, 2));
  at(3, "Age at end of this term: " + std::to_string(traits.age));
  at(5, "Career Skill Points   = " + Right(work.careerPoints, 2));
  at(6, "Points Remaining Free = " + Right(work.freePoints, 2));
  at(10, "* means spent points this term");
  at(11, "First number is cost to raise it");
  at(12, "Second number is current level");
  at(14, "Up/Down Arrow keys select a skill");
  at(15, "Right arrow increases skill level");
  at(16, "Left arrow decreases level ( if *)");
  at(18, "Press 'q' or 'e' to finish term");
}

void SpendPoints(vt::Console& con, SkillTable& table, CareerWork& work,
                 const MainStats& traits) {
  UsePane(con, 2);
  const int count = work.showCount;
  const int rows = std::min(kListRows, count);
  vt::ScrollingList list(rows, count);
  // Made once: each key hands them on.
  const vt::ScrollingList::WriteLine write = [&](int row, int entry) {
    WriteLineAt(con, row, Shown(table, work, entry));
  };
  const vt::ScrollingList::PaintLine paint = [&](int row, int entry, bool bar) {
    PaintRow(con, row, Shown(table, work, entry), bar);
  };
  bool done = rows == 0;  // an empty list has nothing to buy
  con.markQuestion();
  while (!done) {
    UsePane(con, 2);
    list.paintBar(paint);
    con.offerBarMenu(list.barMenu(kBarLeft, kBarRight, PANES[1].y1));
    const vt::Key k = con.getKey();
    SkillEntry& e = table[work.showList[list.entry()]];
    if (k == vt::keys::Up) {
      list.up(con, write);
    } else if (k == vt::keys::Down) {
      list.down(con, write);
    } else if ((k == vt::keys::Right && RaiseLevel(e, work)) ||
               (k == vt::keys::Left && LowerLevel(e, work))) {
      WriteLineAt(con, list.cursor(), e);
      ShowTermInfo(con, work, traits);
    } else if (k == vt::keys::Enter) {
      ShowTermInfo(con, work, traits);
    } else if (!k.extended && (k.code == 'q' || k.code == 'Q' || k.code == 'e' || k.code == 'E')) {
      done = AskDone(con, work, traits);
      if (done) con.markAnswer();
    }
  }
  con.fullWindow();
  con.textBackground(vt::color::Black);
  con.clrScr();
}

// SplitScreen clears the whole screen and so has to come before the two panes are filled.
void RunSpendingScreen(vt::Console& con, SkillTable& table, CareerWork& work,
                       const MainStats& traits) {
  SplitScreen(con);
  ShowSkillList(con, table, work);
  ShowTermInfo(con, work, traits);
  SpendPoints(con, table, work, traits);
}

}  // namespace vg
