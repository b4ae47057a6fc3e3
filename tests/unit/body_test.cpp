// Gender, homeworld category, gravity class and body type menus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/body/body_steps.h"
#include "app/core/dice.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace {

using BodyFn = void (*)(vt::Console&, vg::Dice&, std::uint8_t&);

// Presses Down `item - 1` times, then Enter.
void Choose(vt::ScriptedBackend& keys, int item) { keys.down(item - 1).enter(); }

// The attribute byte over columns x1..x2 of a row, or -1 when it is not uniform.
int RowAttr(const vt::Console& con, int y, int x1, int x2) {
  // The cell at x1 is the reference the rest of the span is held against, so a bar that stops one
  // column short makes the result -1 instead of its colour.
  const int a = con.cell(x1, y).attr;
  for (int x = x1; x <= x2; ++x)
    if (con.cell(x, y).attr != a) return -1;
  return a;
}

// The first and last column of a row that carry the bar's white on blue.
std::pair<int, int> BarSpan(const vt::Console& con, int y) {
  // Columns count from 1, so 0 stands for "no column yet", and {0, 0} comes back when no cell of
  // the row has the bar's colour.
  int first = 0, last = 0;
  for (int x = 1; x <= 80; ++x)
    if (con.cell(x, y).attr == 0x1F) {
      // The first match is kept and the last one keeps moving, so the pair holds the outermost bar
      // columns, both inclusive: {7, 25} is 19 columns.
      if (first == 0) first = x;
      last = x;
    }
  return {first, last};
}

// The screen has to be read while the menu is up, so the onWait hook copies it when the console
// waits for a key, and the checks run after PickGender has returned.
TEST(Gender, MenuScreenRowsAndColours) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.enter();
  std::vector<std::string> rows;
  int barAttr = 0, afterBar = 0, questionAttr = 0, secondAttr = 0;
  keys.onWait = [&](vt::Console& c) {
    for (int y = 1; y <= 7; ++y) rows.push_back(c.rowText(y));
    // "Determine Randomly" is 18 characters from column 7, so the 19-column bar also covers the
    // blank after it, up to column 25.
    barAttr = RowAttr(c, 4, 7, 25);
    afterBar = c.cell(26, 4).attr;
    questionAttr = c.cell(2, 3).attr;
    secondAttr = RowAttr(c, 5, 7, 10);  // "Male" as written
  };
  // Enter on the first line asks for a random gender, which needs a die face in the source. The
  // result is not looked at here.
  vg::ScriptedSource src({4});
  vg::Dice dice(src);
  vg::PickGender(con, dice);
  // Seven rows mean the hook ran exactly once. This must be an ASSERT, because the lines below
  // index into rows.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(vt::CEW(rows[0]), vt::TitleLine());
  EXPECT_EQ(vt::CEW(rows[1]), "");
  EXPECT_EQ(vt::CEW(rows[2]), " Select your gender");
  EXPECT_EQ(vt::CEW(rows[3]), "      Determine Randomly");
  EXPECT_EQ(vt::CEW(rows[4]), "      Male");
  EXPECT_EQ(vt::CEW(rows[5]), "      Female");
  EXPECT_EQ(vt::CEW(rows[6]), "");
  EXPECT_EQ(barAttr, 0x1F);
  EXPECT_NE(afterBar, 0x1F);  // the bar is 19 columns wide
  // The low half of an attribute is the text colour and the high half the background: 0x0B is
  // bright cyan on black, 0x0F bright white on black.
  EXPECT_EQ(questionAttr, 0x0B);
  EXPECT_EQ(secondAttr, 0x0F);
}

// One path through the gender menu: the line taken, the dice on offer, the text expected and how
// many dice were really thrown.
struct GenderCase {
  int item;                          // menu line chosen
  std::vector<std::uint32_t> faces;  // dice that may be thrown
  std::string expected;
  std::size_t draws;
};

// Faces 1 to 5 give Male and 6 to 10 Female, with both sides of the border tried. For the two
// fixed lines the face on offer would give the other gender, and draws must stay 0, so a stray
// throw shows up.
TEST(Gender, ChoicesAndDieBands) {
  const std::vector<GenderCase> cases = {
      {2, {9}, "Male  ", 0},   {3, {1}, "Female", 0}, {1, {1}, "Male  ", 1},
      {1, {5}, "Male  ", 1},   {1, {6}, "Female", 1}, {1, {10}, "Female", 1},
  };
  for (const auto& c : cases) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    Choose(keys, c.item);
    vg::ScriptedSource src(c.faces);
    vg::Dice dice(src);
    const vg::String8 g = vg::PickGender(con, dice);
    EXPECT_EQ(g.view(), c.expected) << "item " << c.item;
    // Both answers are six characters long: "Male" carries two trailing blanks to match "Female".
    EXPECT_EQ(g.size(), 6u);
    EXPECT_EQ(src.draws(), c.draws) << "item " << c.item;
  }
}

// The source holds no faces, so the answer has to come from the wrap to the last line and not from
// a die.
TEST(Gender, UpFromTheFirstLineWrapsToFemale) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.up().enter();
  vg::ScriptedSource src;
  vg::Dice dice(src);
  EXPECT_EQ(vg::PickGender(con, dice).view(), "Female");
}

// One body type menu with its expected text and codes. The codes are 1 Ectomorph, 2 Normal, 3
// Mesomorph and 4 Endomorph, whichever menu they are chosen from.
struct BodyMenuCase {
  const char* name;
  BodyFn fn;
  std::vector<std::string> lines;  // rows 3.. as shown
  std::string byFace;              // body type for die faces 1..10
  std::vector<int> byItem;         // body type for items 2..
};

// In byFace the character at position face - 1 is the code. For Normal-G, "1144222233" means 1-2
// Ectomorph, 3-4 Endomorph, 5-8 Normal and 9-10 Mesomorph, so the bands do not follow the order of
// the menu lines. The empty string closing each list of lines checks that no further choice is
// shown below.
std::vector<BodyMenuCase> BodyMenus() {
  const std::string ecto = "      Ectomorph - tall & skinny";
  const std::string norm = "      Normal    - average height & build";
  const std::string meso = "      Mesomorph - tall & muscular";
  const std::string endo = "      Endomorph - short & stocky";
  const std::string rnd = "      Determine Randomly";
  return {
      {"zero", vg::GetZeroBody, {" Select your Zero-G body type", rnd, ecto, norm, ""},
       "1111122222", {1, 2}},
      {"low", vg::GetLowBody, {" Select your Low-G body type", rnd, ecto, norm, meso, ""},
       "1112222333", {1, 2, 3}},
      {"normal", vg::GetNormalBody,
       {" Select your Normal-G body type", rnd, ecto, norm, meso, endo, ""}, "1144222233",
       {1, 2, 3, 4}},
      {"high", vg::GetHighBody, {" Select your High-G body type", rnd, norm, meso, endo, ""},
       "4442222333", {2, 3, 4}},
  };
}

TEST(BodyType, EachMenuShowsItsLines) {
  for (const auto& m : BodyMenus()) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    keys.enter();
    std::vector<std::string> rows;
    int bar = 0;
    keys.onWait = [&](vt::Console& c) {
      for (int y = 3; y < 3 + static_cast<int>(m.lines.size()); ++y)
        rows.push_back(vt::CEW(c.rowText(y)));
      // The bar is 35 columns wide in all four menus, one more than the longest line, even in a
      // menu that lacks some of the lines.
      bar = RowAttr(c, 4, 7, 41);
    };
    // The single Enter takes the random line, so one face must be ready for the throw.
    vg::ScriptedSource src({1});
    vg::Dice dice(src);
    std::uint8_t body = 0;
    m.fn(con, dice, body);
    EXPECT_EQ(rows, m.lines) << m.name;
    EXPECT_EQ(bar, 0x1F) << m.name;
  }
}

// All ten faces are tried in all four menus, so a band border shifted by one fails at the exact
// face.
TEST(BodyType, RandomChoiceIsOneDieAgainstTheBands) {
  for (const auto& m : BodyMenus()) {
    for (int face = 1; face <= 10; ++face) {
      vt::ScriptedBackend keys;
      vt::Console con(&keys);
      keys.enter();
      vg::ScriptedSource src({static_cast<std::uint32_t>(face)});
      vg::Dice dice(src);
      std::uint8_t body = 0;
      m.fn(con, dice, body);
      EXPECT_EQ(body, m.byFace[static_cast<std::size_t>(face - 1)] - '0')
          << m.name << " face " << face;
      // One face was supplied and none may be left over, which shows that the die was really
      // thrown.
      EXPECT_EQ(src.remaining(), 0u);
    }
  }
}

// A line's position is not its code: the High-G menu has no Ectomorph, so its items 2, 3 and 4
// store 2, 3 and 4, while in the other menus item 2 stores 1.
TEST(BodyType, ChosenLinesStoreTheirCodeWithoutDice) {
  for (const auto& m : BodyMenus()) {
    for (std::size_t k = 0; k < m.byItem.size(); ++k) {
      vt::ScriptedBackend keys;
      vt::Console con(&keys);
      // byItem leaves out the random line, so index 0 is menu item 2, reached with one Down.
      Choose(keys, static_cast<int>(k) + 2);
      vg::ScriptedSource src;
      vg::Dice dice(src);
      std::uint8_t body = 0;
      m.fn(con, dice, body);
      EXPECT_EQ(body, m.byItem[k]) << m.name << " item " << k + 2;
      EXPECT_EQ(src.draws(), 0u);
    }
  }
}

// One run through the three homeworld menus. The faces are listed in the order the random choices
// use them, and a menu answered by a fixed line uses none. gClass runs from 1 for Zero-G to 4 for
// High-G.
struct HomeCase {
  std::vector<int> items;  // category, gravity and body-type menu lines
  std::vector<std::uint32_t> faces;
  std::string category;
  int gClass;
  std::string gravity;
  int bodyType;
  std::string body;
};

// The gravity class follows the line's meaning, not its place: item 3 is Normal-G (class 3) for
// Core but Low-G (class 2) for Frontier. In the last case 7 gives Frontier, 10 gives High-G, and 2
// falls in that menu's 1-3 band for Endomorph.
TEST(Homeworld, CategoryGravityAndBody) {
  const std::vector<HomeCase> cases = {
      // chosen Core, Zero-G, Normal body
      {{2, 2, 3}, {}, "Core", 1, "Zero-G  ", 2, "Normal"},
      // chosen Core, Normal-G, Endomorph
      {{2, 3, 5}, {}, "Core", 3, "Normal-G", 4, "Endomorph"},
      // chosen Frontier, each class
      {{3, 2, 2}, {}, "Frontier", 1, "Zero-G  ", 1, "Ectomorph"},
      {{3, 3, 4}, {}, "Frontier", 2, "Low-G   ", 3, "Mesomorph"},
      {{3, 4, 2}, {}, "Frontier", 3, "Normal-G", 1, "Ectomorph"},
      {{3, 5, 2}, {}, "Frontier", 4, "High-G  ", 2, "Normal"},
      // random category: 1-3 Core, 4-10 Frontier; then random Core gravity
      {{1, 1, 2}, {3, 2}, "Core", 1, "Zero-G  ", 1, "Ectomorph"},
      {{1, 1, 2}, {1, 3}, "Core", 3, "Normal-G", 1, "Ectomorph"},
      {{1, 1, 2}, {2, 10}, "Core", 3, "Normal-G", 1, "Ectomorph"},
      {{1, 1, 2}, {4, 1}, "Frontier", 1, "Zero-G  ", 1, "Ectomorph"},
      // random Frontier gravity bands
      {{3, 1, 2}, {2}, "Frontier", 1, "Zero-G  ", 1, "Ectomorph"},
      {{3, 1, 2}, {3}, "Frontier", 2, "Low-G   ", 1, "Ectomorph"},
      {{3, 1, 2}, {5}, "Frontier", 2, "Low-G   ", 1, "Ectomorph"},
      {{3, 1, 2}, {6}, "Frontier", 3, "Normal-G", 1, "Ectomorph"},
      {{3, 1, 2}, {8}, "Frontier", 3, "Normal-G", 1, "Ectomorph"},
      {{1, 1, 2}, {10, 9}, "Frontier", 4, "High-G  ", 2, "Normal"},
      // everything to the dice: Frontier, High-G, body die 2 -> Endomorph
      {{1, 1, 1}, {7, 10, 2}, "Frontier", 4, "High-G  ", 4, "Endomorph"},
  };
  for (const auto& c : cases) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    // The keys for all three menus are queued before the call, and SelectCategory's menus use them
    // up in turn: category, gravity, body type.
    for (int item : c.items) Choose(keys, item);
    vg::ScriptedSource src(c.faces);
    vg::Dice dice(src);
    vg::MainStats t;
    // The gender must be set first, because the homeworld screens show it in their reminder line.
    t.gender = vg::MALE;
    vg::SelectCategory(con, dice, t);
    const std::string what = c.category + " " + c.gravity + " " + c.body;
    EXPECT_EQ(t.frontierCore.view(), c.category) << what;
    EXPECT_EQ(t.gClass, c.gClass) << what;
    EXPECT_EQ(t.gravity.view(), c.gravity) << what;
    EXPECT_EQ(t.bodyType, c.bodyType) << what;
    EXPECT_EQ(t.body.view(), c.body) << what;
    // A leftover face would mean that a random choice was skipped or took its answer elsewhere.
    EXPECT_EQ(src.remaining(), 0u) << what;
  }
}

TEST(Homeworld, ScreensShowTheQuestionsTheReminderAndTheMatchingBodyMenu) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  // Frontier, High-G: the body menu has no Ectomorph line.
  Choose(keys, 3);
  // Below the random line come Zero-G, Low-G, Normal-G and High-G, so item 5 is High-G.
  Choose(keys, 5);
  Choose(keys, 2);
  std::vector<std::vector<std::string>> screens;
  std::vector<std::pair<int, int>> barSpans;  // on each menu's first wait
  keys.onWait = [&](vt::Console& c) {
    std::vector<std::string> s;
    for (int y = 1; y <= 25; ++y) s.push_back(vt::CEW(c.rowText(y)));
    // The hook runs before each key, so a menu with several Down presses is seen several times. A
    // screen is stored just when its text differs from the last one.
    if (screens.empty() || screens.back() != s) {
      screens.push_back(s);
      // At this moment the bar is still on row 4, the first choice; later waits find it further
      // down.
      barSpans.push_back(BarSpan(c, 4));
    }
  };
  vg::ScriptedSource src;
  vg::Dice dice(src);
  vg::MainStats t;
  t.gender = vg::MALE;
  vg::SelectCategory(con, dice, t);
  // The bar moving changes no text, so each menu is one screen.
  ASSERT_EQ(screens.size(), 3u);
  // Category 19 columns, gravity 23, body type 35, all from column 7.
  EXPECT_EQ(barSpans, (std::vector<std::pair<int, int>>{{7, 25}, {7, 29}, {7, 41}}));
  // The vectors start at 0 and the screen rows at 1, so cat[2] is row 3 and cat[21] is row 22.
  const auto& cat = screens[0];
  EXPECT_EQ(cat[2], " Select your homeworld's category");
  EXPECT_EQ(cat[3], "      Determine Randomly");
  EXPECT_EQ(cat[4], "      Core");
  EXPECT_EQ(cat[5], "      Frontier");
  EXPECT_EQ(cat[21], " While designing remember your character is Male.");
  const auto& grav = screens[1];
  EXPECT_EQ(grav[2], " Select your Frontier gravity type");
  EXPECT_EQ(grav[4], "      Zero-G   = 0.00 - 0.39");
  EXPECT_EQ(grav[5], "      Low-G    = 0.40 - 0.80");
  EXPECT_EQ(grav[6], "      Normal-G = 0.81 - 1.39");
  EXPECT_EQ(grav[7], "      High-G   = 1.40 +");
  EXPECT_EQ(grav[8], "");
  const auto& body = screens[2];
  // The body menu must match the gravity just chosen: its second line is Normal, where the menus
  // for lower gravity have Ectomorph.
  EXPECT_EQ(body[2], " Select your High-G body type");
  EXPECT_EQ(body[4], "      Normal    - average height & build");
  EXPECT_EQ(body[6], "      Endomorph - short & stocky");
}

// Core offers two gravity classes, so the row after Normal-G must be blank.
TEST(Homeworld, CoreGravityMenuListsZeroAndNormalOnly) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  Choose(keys, 2);
  std::vector<std::string> rows;
  int widthEnd = 0;
  keys.onWait = [&](vt::Console& c) {
    // The hook also runs for the category and body menus. Leaving early there keeps the rows
    // gathered from the gravity menu.
    if (vt::CEW(c.rowText(3)) != " Select your Core gravity type") return;
    rows.clear();
    for (int y = 3; y <= 7; ++y) rows.push_back(vt::CEW(c.rowText(y)));
    widthEnd = 0;
    // Searching to column 80 finds the true right end of the bar, even one that is too wide.
    for (int x = 7; x <= 80; ++x)
      if (c.cell(x, 4).attr == 0x1F) widthEnd = x;
  };
  keys.enter().enter();  // random gravity, random body
  // The first 1 decides the gravity, Zero-G, and the second the body type.
  vg::ScriptedSource src({1, 1});
  vg::Dice dice(src);
  vg::MainStats t;
  t.gender = vg::FEMALE;
  vg::SelectCategory(con, dice, t);
  const std::vector<std::string> want = {" Select your Core gravity type",
                                         "      Determine Randomly",
                                         "      Zero-G   = 0.00 - 0.39",
                                         "      Normal-G = 0.81 - 1.39", ""};
  EXPECT_EQ(rows, want);
  // A bar of 23 columns that starts at column 7 ends at 29.
  EXPECT_EQ(widthEnd, 7 + 23 - 1);
}

}  // namespace
