// Buying languages: the language points, the native languages, the spending
// screen, and the list of each known language on the sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/careers/career_steps.h"
#include "app/careers/careers.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {
namespace {

// Runs BuyLanguages on a CareerWork built by MakeWork, with the keys played from a
// ScriptedBackend, then reads back the work record, the traits and the console rows. Throughout,
// level -1 means an unknown language and level 0 a known one. Tests that need a look at the
// spending screen take it in onWait, while the screen waits for a key, and not from what is left
// after the call. The order of these names is the file order, and the numbers in the cases index
// it from 1.
const char* const kLanguages[] = {"English", "Freelandic", "Norren", "Tarvonic", "Ostic"};

// Five languages; "Linguistics" at `linguistics` (-2: no such skill).
CareerWork MakeWork(int linguistics, int langPoints) {
  CareerWork w;
  for (const char* name : kLanguages) {
    // The count is raised before it serves as the index, so entry 0 stays unused and English
    // becomes language 1.
    SkillEntry& e = w.workLangs[static_cast<std::size_t>(++w.langCount)];
    e.name = name;
    e.category = 1;
    e.floorLevel = -1;
    e.level = -1;
    e.cost = 1;
    e.maxLevel = 0;
  }
  for (const char* name : {"Melee", "Linguistics", "Piloting"}) {
    // Leaving the entry out is a different case from level -1, where the skill is in the table but
    // not held. Neither may add points.
    if (linguistics == -2 && std::string(name) == "Linguistics") continue;
    SkillEntry& e = w.workSkills[static_cast<std::size_t>(++w.skillCount)];
    e.name = name;
    e.maxLevel = 10;
    e.level = std::string(name) == "Linguistics" ? static_cast<std::int16_t>(linguistics) : 2;
  }
  w.langPoints = static_cast<std::int16_t>(langPoints);
  w.turningPoint = 3;
  return w;
}

bool ShowsLanguageScreen(vt::Console& con) {
  return con.rowText(2, 43, 51) == "Languages" &&
         con.rowText(2, 2, 39).find("English") != std::string::npos;
}

struct PointsCase {
  int linguistics;
  int langPoints;
  int points;
  bool screen;
};

// The total is langPoints plus the Linguistics level plus one, so level 3 with 1 language point
// gives 3 + 1 + 1 = 5, and an unheld skill at -1 adds nothing. The screen opens only for a total
// above zero; a total of -1 is still stored unchanged.
TEST(BuyLanguagesTest, LanguagePointsRule) {
  const PointsCase cases[] = {
      {-1, 0, 0, false}, {-1, 2, 2, true}, {0, 0, 1, true},
      {3, 1, 5, true},   {-1, -1, -1, false}, {-2, 0, 0, false}, {-2, 1, 1, true},
  };
  for (const PointsCase& c : cases) {
    CareerWork w = MakeWork(c.linguistics, c.langPoints);
    MainStats t;
    t.age = 34;
    t.career = "Scout";
    vt::ScriptedBackend keys;
    // Keys are queued only where a screen is due. A screen opened by mistake then runs out of
    // script, and one that stays away leaves keys over for the remaining() check.
    if (c.screen) keys.type("q").type("y");
    vt::Console con(&keys);
    int screens = 0;
    std::string pointsRow;
    keys.onWait = [&](vt::Console& cn) {
      if (ShowsLanguageScreen(cn)) ++screens;
      pointsRow = vt::CEW(cn.rowText(6, 43, 78));
    };
    BuyLanguages(con, w, t);
    SCOPED_TRACE("Linguistics " + std::to_string(c.linguistics) + ", langPoints " +
                 std::to_string(c.langPoints));
    EXPECT_EQ(w.careerPoints, c.points);
    EXPECT_EQ(w.freePoints, c.points);
    // The screen waits once for each key, so the count can pass one and is only tested against
    // zero.
    EXPECT_EQ(screens > 0, c.screen);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(t.career.view(), "Languages");
    if (c.screen) {
      // The number is right-aligned in two columns: 5 is shown with a space before it.
      EXPECT_EQ(pointsRow, "Career Skill Points   = " + std::string(c.points < 10 ? " " : "") +
                               std::to_string(c.points));
      EXPECT_EQ(w.showCount, 5);
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(w.showList[static_cast<std::size_t>(i)], i);
    } else {
      // The two empty panes are left on screen.
      EXPECT_EQ(vt::CEW(con.rowText(2, 2, 39)), "");
    }
  }
}

struct NativeCase {
  const char* natLang;
  std::vector<int> known;  // indices known after the step
};

// The names in natLang are split at "*" and looked up one after another until one is not found.
// "Freelandic*Nowhere*Norren" therefore gives language 2 alone, although Norren is in the table.
// The match heeds case, and a separator at the end does no harm.
TEST(BuyLanguagesTest, NativeLanguagesStopAtTheFirstUnknownName) {
  const NativeCase cases[] = {
      {"", {}},
      {"Norren", {3}},
      {"Freelandic*Norren", {2, 3}},
      {"Ostic*Freelandic*English", {1, 2, 5}},
      {"Freelandic*Nowhere*Norren", {2}},
      {"Nowhere*Norren", {}},
      {"norren*Ostic", {}},
      {"Tarvonic*", {4}},
  };
  for (const NativeCase& c : cases) {
    CareerWork w = MakeWork(-1, 0);  // no points: no screen
    MainStats t;
    t.natLang = c.natLang;
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    BuyLanguages(con, w, t);
    std::vector<int> known;
    for (int i = 1; i <= w.langCount; ++i) {
      const SkillEntry& e = w.workLangs[static_cast<std::size_t>(i)];
      if (e.level == 0) known.push_back(i);
      EXPECT_EQ(e.floorLevel, e.level) << c.natLang << " language " << i;
    }
    EXPECT_EQ(known, c.known) << c.natLang;
    EXPECT_EQ(t.natLang.view(), c.natLang);
  }
}

struct SpendCase {
  const char* what;
  std::function<void(vt::ScriptedBackend&)> keys;
  std::vector<int> known;
  int freeLeft;
};

TEST(BuyLanguagesTest, SpendingOnTheScreen) {
  // Freelandic is native (row 2); two points to spend.
  const SpendCase cases[] = {
      {"buy the first", [](auto& k) { k.right().type("qy"); }, {1, 2}, 1},
      {"buy two", [](auto& k) { k.right().down(2).right().type("qy"); }, {1, 2, 3}, 0},
      {"no third with two points",
       [](auto& k) { k.right().down(2).right().down().right().type("qy"); }, {1, 2, 3}, 0},
      {"buy and give up again", [](auto& k) { k.right().left().type("qy"); }, {2}, 2},
      {"a native cannot be given up", [](auto& k) { k.down().left().right().type("qy"); },
       {2}, 2},
      {"answering no stays on the screen",
       [](auto& k) { k.type("qn").down(4).right().type("ey"); }, {2, 5}, 1},
  };
  for (const SpendCase& c : cases) {
    // Linguistics at -1 adds nothing, so the points to spend are exactly the two langPoints.
    CareerWork w = MakeWork(-1, 2);
    MainStats t;
    t.natLang = "Freelandic";
    vt::ScriptedBackend keys;
    c.keys(keys);
    vt::Console con(&keys);
    std::string nativeLine;
    keys.onWait = [&](vt::Console& cn) {
      // Only the first wait is kept, before a scripted key can change the row. Language 1 is on
      // row 2, so Freelandic is on row 3.
      if (nativeLine.empty()) nativeLine = cn.rowText(3, 2, 37);
    };
    BuyLanguages(con, w, t);
    SCOPED_TRACE(c.what);
    std::vector<int> known;
    for (int i = 1; i <= w.langCount; ++i) {
      const SkillEntry& e = w.workLangs[static_cast<std::size_t>(i)];
      if (e.level == 0) known.push_back(i);
      EXPECT_EQ(e.floorLevel, e.level) << i;  // fixed again after the screen
    }
    EXPECT_EQ(known, c.known);
    EXPECT_EQ(w.freePoints, c.freeLeft);
    EXPECT_EQ(keys.remaining(), 0u);
    // Known before the screen: no cost, level 0, no mark.
    EXPECT_EQ(nativeLine, std::string(16, ' ') + "Freelandic" + " " + "   " + "  -" + "  0");
  }
}

TEST(BuyLanguagesTest, NoLanguageInTheFileSkipsTheScreen) {
  CareerWork w = MakeWork(3, 2);
  // The entries keep their names, so "English" could still be found in entry 1 by a search that
  // ignored the count. Its level must stay -1.
  w.langCount = 0;
  MainStats t;
  t.natLang = "English";
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  BuyLanguages(con, w, t);  // would throw ScriptExhausted if it waited for a key
  // The points are worked out even without a screen: 2 + 3 + 1 = 6.
  EXPECT_EQ(w.freePoints, 6);
  EXPECT_EQ(w.workLangs[1].level, -1);
}

TEST(BuyLanguagesTest, LangsListsEachKnownLanguageOnceInFileOrder) {
  CareerWork w = MakeWork(0, 0);  // one point
  // A career granted Ostic and English before the step.
  w.workLangs[5].level = 0;
  w.workLangs[1].level = 0;
  MainStats t;
  // English is both granted and native, and must still be listed once.
  t.natLang = "English*Tarvonic";
  vt::ScriptedBackend keys;
  keys.down(2).right().type("qy");  // buys Norren
  vt::Console con(&keys);
  BuyLanguages(con, w, t);
  MainSkills skills;
  MainSkills langs;
  CopyResults(w, skills, langs);
  const char* const want[] = {"English", "Norren", "Tarvonic", "Ostic"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(langs[static_cast<std::size_t>(i)].name.view(), want[i - 1]) << i;
    EXPECT_EQ(langs[static_cast<std::size_t>(i)].total, 0) << i;
  }
  // The unused rest of the list must be blank with total -1, because 0 is the total of a known
  // language.
  for (int i = 5; i <= MAXSKILLS; ++i) {
    EXPECT_TRUE(langs[static_cast<std::size_t>(i)].name.empty()) << i;
    EXPECT_EQ(langs[static_cast<std::size_t>(i)].total, -1) << i;
  }
}

}  // namespace
}  // namespace vg
