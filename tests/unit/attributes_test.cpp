// The attribute step: rolls, scores, rerolls, entry, storing and derived values.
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

using vg::AttrRolls;

// Four six-sided faces whose sum less 4 is `value` (1..20).
std::vector<std::uint32_t> FacesFor(int value) {
  // RollAttribute takes 4 off the sum of the dice, so the faces must add up to value + 4.
  int rest = value + 4;
  std::vector<std::uint32_t> faces;
  for (int d = 4; d > 0; --d) {
    // Gives a die as much as it can take while leaving at least 1 for each die after it. For 11
    // the sum is 15: 15 - 3 is capped to 6, 9 - 2 is capped to 6, 3 - 1 gives 2, and the last die
    // gets 1. A value outside 1..20 would not come out as one roll.
    int f = rest - (d - 1);
    if (f > 6) f = 6;
    faces.push_back(static_cast<std::uint32_t>(f));
    rest -= f;
  }
  return faces;
}

// Faces are drawn from the front, so the order of the calls is the order of the rolls in the
// program.
void Append(std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Fills slots 1 to 8 in attribute order: Size, Strength, Dexterity, Endurance, Determination,
// Intelligence, Eloquence, Education. Slot 0 stays 0.
AttrRolls Rolls(std::initializer_list<std::int16_t> v) {
  AttrRolls r{};
  std::size_t i = 1;
  for (auto x : v) r[i++] = x;
  return r;
}

// The list is indexed by the attribute's value, with slot 0 as filler. The bands are 1-4, 5-6,
// 7-8, 9-10, 11-12, 13-14 and 15-20; the steps are uneven, with no -1 and no +3.
TEST(Attributes, EducationModifierBands) {
  const int expected[21] = {0,  -4, -4, -4, -4, -3, -3, -2, -2, 0, 0,
                            1,  1,  2,  2,  4,  4,  4,  4,  4,  4};
  for (int v = 1; v <= 20; ++v)
    EXPECT_EQ(vg::AttrModifier(static_cast<std::int16_t>(v)), expected[v]) << v;
}

// AtLeastOne changes its argument in place. The cases lie on both sides of the limit, and 1 itself
// must stay.
TEST(Attributes, AtLeastOneRaisesOnlyLowValues) {
  const std::vector<std::pair<int, int>> cases = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {17, 17}};
  for (auto [in, out] : cases) {
    std::int16_t x = static_cast<std::int16_t>(in);
    vg::AtLeastOne(x);
    EXPECT_EQ(x, out) << in;
  }
}

// Four ones add up to 4 and make a roll of 0, which does not count. The first call meets two such
// rolls before 24 - 4 = 20.
TEST(Attributes, RollOfZeroIsRolledAgain) {
  vg::ScriptedSource src({1, 1, 1, 1, 1, 1, 1, 1, 6, 6, 6, 6, 1, 1, 1, 2});
  vg::Dice dice(src);
  EXPECT_EQ(vg::RollAttribute(dice), 20);
  // Twelve draws are three full rolls of four dice, so a zero is rolled again with all four and
  // not mended with one die.
  EXPECT_EQ(src.draws(), 12u);
  // The smallest roll that counts: 1 + 1 + 1 + 2 - 4 = 1.
  EXPECT_EQ(vg::RollAttribute(dice), 1);
}

// Body type shifts Strength, Dexterity and Endurance; the modifiers of Determination and
// Intelligence shift Education. Scores are raised to 1 at the bottom but may pass 20, as the
// Endurance of 23 shows.
TEST(Attributes, ScoresFollowBodyTypeAndEducationModifiers) {
  struct Case {
    std::uint8_t body;
    AttrRolls rolls;
    AttrRolls scores;
  };
  const std::vector<Case> cases = {
      // Mesomorph: Str +4, Dex -2, End +2; Det 12 (+1), Int 5 (-3)
      {3, Rolls({10, 0, 9, 8, 12, 5, 11, 10}), Rolls({10, 14, 7, 10, 12, 5, 11, 8})},
      // Ectomorph with Size 1: Strength -1 shown as 1
      {1, Rolls({1, 7, 4, 2, 9, 9, 9, 9}), Rolls({1, 1, 7, 2, 9, 9, 9, 9})},
      // Det 3 and Int 4 take 8 off Education; below 1 shown as 1
      {2, Rolls({5, 5, 5, 5, 3, 4, 5, 6}), Rolls({5, 5, 5, 5, 3, 4, 5, 1})},
      // Endomorph: Dex -1 on a 1 gives 0, shown as 1; Det 15 and Int 13: +6
      {4, Rolls({3, 3, 1, 20, 15, 13, 1, 14}), Rolls({3, 4, 1, 23, 15, 13, 1, 20})},
  };
  for (const auto& c : cases) {
    // ComputeScores also writes to the rolls, so it gets a copy. It puts the Size roll in the
    // place of the Strength roll: the 0 in the first case becomes 10 and the 7 in the second
    // becomes 1.
    AttrRolls rolls = c.rolls;
    AttrRolls scores{};
    vg::ComputeScores(rolls, c.body, scores);
    EXPECT_EQ(rolls[2], rolls[1]) << "Strength roll is the Size roll";
    for (std::size_t i = 1; i <= 8; ++i)
      EXPECT_EQ(scores[i], c.scores[i]) << "body " << int(c.body) << " attribute " << i;
  }
}

// Follows one character through StoreAttributes: a Mesomorph (body type 3) who is native to Zero-G
// (gravity class 1).
TEST(Attributes, WorkedExampleStoredValues) {
  vg::MainStats t;
  t.bodyType = 3;
  t.gClass = 1;
  vg::StoreAttributes(Rolls({10, 10, 9, 8, 12, 5, 11, 10}), t);
  EXPECT_EQ(t.size, 10);
  // The columns run Zero-G, Low-G, Normal-G, High-G. Home Strength is 10 + 4 = 14, and it drops by
  // 1, 2 and 4 as gravity rises.
  EXPECT_EQ(t.strTable, (vg::AttrTable{{14, 13, 12, 10}}));
  // The plain field holds the Normal-G value, the third column, not the one at home.
  EXPECT_EQ(t.strength, 12);
  // Dexterity goes the other way: 9 - 2 = 7 at home, then 1, 2 and 4 more as gravity rises.
  EXPECT_EQ(t.dexTable, (vg::AttrTable{{7, 8, 9, 11}}));
  EXPECT_EQ(t.dex, 9);
  EXPECT_EQ(t.endur, 10);
  EXPECT_EQ(t.det, 12);
  EXPECT_EQ(t.intel, 5);
  EXPECT_EQ(t.elo, 11);
  // The roll of 10, plus 1 for Determination 12, less 3 for Intelligence 5.
  EXPECT_EQ(t.edu, 8);
}

// One gravity class away from home changes a value by 1, two classes by 2 and three by 4. Strength
// gains in lighter gravity and Dexterity in heavier. The raise to 1 is done for each column on its
// own, after the shift.
TEST(Attributes, GravityTablesAndStoredStrength) {
  struct Case {
    std::uint8_t body, gClass;
    std::int16_t size, dexRoll;
    vg::AttrTable str, dex;
  };
  const std::vector<Case> cases = {
      // Ectomorph from Zero-G with Size 1: -1 -2 -3 -5 all raised to 1
      {1, 1, 1, 1, {{1, 1, 1, 1}}, {{4, 5, 6, 8}}},
      // High-G native: Normal-G strength one more than at home
      {2, 4, 10, 10, {{14, 12, 11, 10}}, {{6, 8, 9, 10}}},
      // Zero-G native: Normal-G strength two less than at home
      {2, 1, 10, 10, {{10, 9, 8, 6}}, {{10, 11, 12, 14}}},
      // Normal-G native: equal; Low-G row checked too
      {2, 3, 10, 10, {{12, 11, 10, 9}}, {{8, 9, 10, 11}}},
      {4, 2, 6, 2, {{8, 7, 6, 5}}, {{1, 1, 2, 3}}},
  };
  for (const auto& c : cases) {
    vg::MainStats t;
    t.bodyType = c.body;
    t.gClass = c.gClass;
    // The Strength roll is passed as 0 to show that the table is built from Size.
    vg::StoreAttributes(Rolls({c.size, 0, c.dexRoll, 5, 10, 10, 10, 10}), t);
    EXPECT_EQ(t.strTable, c.str) << int(c.body) << "/" << int(c.gClass);
    EXPECT_EQ(t.dexTable, c.dex) << int(c.body) << "/" << int(c.gClass);
    // AttrTable is indexed by gravity class from 1, so [3] is the third number, the one for
    // Normal-G.
    EXPECT_EQ(t.strength, c.str[3]);
    EXPECT_EQ(t.dex, c.dex[3]);
  }
}

// Education comes to 6 - 4 - 4 = -2 and is raised to 1. Endurance is rolled as 1 and this body
// type leaves it there.
TEST(Attributes, StoredEducationAndEnduranceAreAtLeastOne) {
  vg::MainStats t;
  t.bodyType = 2;
  t.gClass = 3;
  vg::StoreAttributes(Rolls({5, 5, 5, 1, 3, 4, 5, 6}), t);
  EXPECT_EQ(t.edu, 1);
  EXPECT_EQ(t.endur, 1);
}

// Text that is no number reads as 0 and a leading minus reads as 99. Both lie outside 1..20, so
// the range check that refuses 0 and 21 refuses them as well. A leading space or plus is accepted,
// a trailing space is not.
TEST(Attributes, TypedRollReadings) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"7", 7},  {" 7", 7}, {"+7", 7},  {"20", 20}, {"0", 0},  {"21", 21}, {"-5", 99},
      {"-", 99}, {"1.", 0}, {"ab", 0},  {"7 ", 0},  {"", 0},   {" ", 0},   {"+", 0},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(vg::ReadAttributeEntry(text), value) << "'" << text << "'";
}

struct DerivedCase {
  // "Male" is padded with two spaces to the length of "Female".
  std::string gender;
  std::uint8_t body;
  std::int16_t size, strength;
  int mass, life, consc, thr, encum;
};

// Throw is 8 times Strength, encumbrance is twice the sum of Size and Strength, and consciousness
// is half the life level with the remainder dropped. The life level does not follow the lower
// female mass: the first two rows weigh 115 and 95, yet both have 11.
TEST(DerivedAttributes, MassLifeLevelThrowAndEncumbrance) {
  const std::vector<DerivedCase> cases = {
      {"Male  ", 3, 10, 12, 115, 11, 5, 96, 44},   // the worked example
      {"Female", 3, 10, 12, 95, 11, 5, 96, 44},    // same, female mass rule
      {"Female", 1, 1, 1, 22, 3, 1, 8, 4},         // mass 22, life from 33
      {"Male  ", 3, 20, 24, 145, 14, 7, 192, 88},
      {"Male  ", 4, 13, 14, 109, 10, 5, 112, 54},  // 109 -> 10 and 5
      {"Male  ", 2, 23, 1, 119, 11, 5, 8, 48},     // remainders dropped
  };
  for (const auto& c : cases) {
    vg::MainStats t;
    t.gender = c.gender;
    t.bodyType = c.body;
    t.size = c.size;
    t.strength = c.strength;
    t.strTable[1] = 99;  // throw and encumbrance use the Normal-G strength only
    // Values from an earlier pass, set so that the checks below can tell that the career, its
    // years and the language are cleared.
    t.firstCareer = "Left over";
    t.secondYears = 4;
    t.natLang = "Old*Words";
    // One die each for looks, eyesight, hearing and coolness, in that order, so the last face is
    // the coolness.
    vg::ScriptedSource src({5, 5, 5, 4});
    vg::Dice dice(src);
    vg::DeriveAttributes(dice, t);
    const std::string what = c.gender + std::to_string(c.size);
    EXPECT_EQ(t.mass, c.mass) << what;
    EXPECT_EQ(t.lifeLevel, c.life) << what;
    EXPECT_EQ(t.consciousness, c.consc) << what;
    EXPECT_EQ(t.throw_, c.thr) << what;
    EXPECT_EQ(t.encum, c.encum) << what;
    EXPECT_EQ(t.coolness, 4);
    EXPECT_EQ(t.age, 18);
    EXPECT_TRUE(t.firstCareer.empty());
    EXPECT_EQ(t.secondYears, 0);
    EXPECT_TRUE(t.natLang.empty());
    EXPECT_EQ(src.remaining(), 0u);
  }
}

// The lists are indexed by the face of a ten-sided die, with slot 0 as filler. Looks change at 2,
// 4, 8 and 10, the senses at 2, 8 and 10.
TEST(DerivedAttributes, LooksEyesightAndHearingBandsInDiceOrder) {
  const char* looks[11] = {"",           "Unattractive", "Plain",        "Plain",
                           "Good-Looking", "Good-Looking", "Good-Looking", "Good-Looking",
                           "Attractive", "Attractive",   "Sensational"};
  const char* sense[11] = {"",        "Poor",    "Average",   "Average",   "Average",    "Average",
                           "Average", "Average", "Excellent", "Excellent", "Exceptional"};
  for (std::uint32_t face = 1; face <= 10; ++face) {
    vg::MainStats t;
    t.gender = vg::MALE;
    t.bodyType = 2;
    t.size = 10;
    t.strength = 10;
    // looks, eyesight, hearing, then coolness
    const std::uint32_t other = 11 - face;
    // Eyesight gets the mirrored face, which cannot equal `face` because the two add up to 11. A
    // changed order of the draws therefore shows up: with face 1, eyesight must be Exceptional
    // while hearing is Poor.
    vg::ScriptedSource src({face, other, face, 6});
    vg::Dice dice(src);
    vg::DeriveAttributes(dice, t);
    EXPECT_EQ(t.looks.view(), looks[face]) << face;
    EXPECT_EQ(t.eyeSight.view(), sense[other]) << face;
    EXPECT_EQ(t.hearing.view(), sense[face]) << face;
    EXPECT_EQ(t.coolness, 6);
  }
}

// --- the step on its screens ----------------------------------------------

struct Capture {
  // One entry per different screen, each with 25 rows; index 0 is row 1.
  std::vector<std::vector<std::string>> screens;
  // Takes a picture whenever the program waits for a key. The callback holds a pointer to this
  // object, so the object must stay in place for as long as the backend may call it.
  void attach(vt::ScriptedBackend& keys) {
    keys.onWait = [this](vt::Console& c) {
      std::vector<std::string> s;
      for (int y = 1; y <= 25; ++y) s.push_back(vt::CEW(c.rowText(y)));
      // Compares text without colours, so moving the menu bar adds no screen and the number of
      // screens does not depend on the Down keys.
      if (screens.empty() || screens.back() != s) screens.push_back(s);
    };
  }
};

// Builds the eight table rows as they show on the screen. Both lists must have eight numbers,
// since the loop reads eight from each.
std::vector<std::string> TableRows(std::initializer_list<int> rolls,
                                   std::initializer_list<int> scores) {
  static const char* names[8] = {"Size         ", "Strength     ", "Dexterity    ",
                                 "Endurance    ", "Determination", "Intelligence ",
                                 "Eloquence    ", "Education    "};
  std::vector<std::string> rows;
  auto r = rolls.begin();
  auto s = scores.begin();
  for (int i = 0; i < 8; ++i, ++r, ++s) {
    char buf[64];
    // Six spaces, a name of 13 characters, the roll right-aligned in 3 and the score in 8, which
    // makes 30 characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "      %s%3d%8d", names[i], *r, *s);
    rows.push_back(buf);
  }
  return rows;
}

// Takes screen rows counted from 1, both ends included: 4 to 11 are elements 3 to 10.
std::vector<std::string> Rows(const std::vector<std::string>& screen, int from, int to) {
  return std::vector<std::string>(screen.begin() + (from - 1), screen.begin() + to);
}

TEST(GetBasicStats, RandomPathWithBothRerolls) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.enter();        // Determine Randomly
  keys.enter();        // reroll Size
  // Three steps down from Determination, past Intelligence and Eloquence.
  keys.down(3).enter();  // reroll Education
  keys.enter();        // accept
  Capture cap;
  cap.attach(keys);
  int methodBarLast = 0;
  // The backend has one callback. The capturing one is copied first, so that the new one can
  // measure the bar and then pass the call on.
  auto capture = keys.onWait;
  keys.onWait = [&](vt::Console& c) {
    // No screen has been stored yet, so this is the first wait, with the method menu showing. The
    // check must come before capture(), which adds a screen.
    if (cap.screens.empty())
      for (int x = 1; x <= 80; ++x)
        if (c.cell(x, 4).attr == 0x1F) methodBarLast = x;
    capture(c);
  };

  std::vector<std::uint32_t> faces;
  // Strength has its own roll of 17 here, which uses up four dice although the Size roll then
  // takes its place.
  for (int v : {6, 17, 9, 8, 12, 5, 11, 10}) Append(faces, FacesFor(v));
  Append(faces, FacesFor(11));  // new Size roll: better, kept
  Append(faces, FacesFor(10));  // new Education roll: equal, dropped
  // The derived values are rolled last, after both rerolls.
  for (std::uint32_t f : {1u, 2u, 8u, 3u}) faces.push_back(f);  // looks, eyes, ears, cool
  vg::ScriptedSource src(faces);
  vg::Dice dice(src);
  vg::MainStats t;
  t.gender = vg::MALE;
  t.bodyType = 3;
  t.gClass = 1;
  vg::GetBasicStats(con, dice, t);
  EXPECT_EQ(src.remaining(), 0u);

  // Six keys beyond the screen changes would not matter; the method menu, the two reroll menus and
  // the final table each count once. ASSERT guards the indexing below.
  ASSERT_EQ(cap.screens.size(), 4u);
  const auto& method = cap.screens[0];
  EXPECT_EQ(method[2], " Select how to generate character attributes");
  EXPECT_EQ(method[3], "      Determine Randomly");
  EXPECT_EQ(method[4], "      User Enters Rolls");
  EXPECT_EQ(methodBarLast, 25) << "the method bar is 19 columns wide from column 7";

  const auto& phys = cap.screens[1];
  EXPECT_EQ(phys[2], "                    Roll    Score");
  // The Strength roll shows 6, not 17, and its score is 6 + 4 = 10.
  EXPECT_EQ(Rows(phys, 4, 11),
            TableRows({6, 6, 9, 8, 12, 5, 11, 10}, {6, 10, 7, 10, 12, 5, 11, 8}));
  EXPECT_EQ(phys[11], "");
  EXPECT_EQ(phys[12], " Reroll which physical attribute");
  // Strength is not offered, because it follows Size. The empty last row shows that the menu ends
  // there.
  EXPECT_EQ(Rows(phys, 14, 17), (std::vector<std::string>{"      Size           6",
                                                          "      Dexterity      9",
                                                          "      Endurance      8", ""}));

  const auto& psych = cap.screens[2];
  // The new Size of 11 also moves the Strength roll to 11 and its score to 15.
  EXPECT_EQ(Rows(psych, 4, 11),
            TableRows({11, 11, 9, 8, 12, 5, 11, 10}, {11, 15, 7, 10, 12, 5, 11, 8}));
  EXPECT_EQ(psych[12], " Reroll which psychological attribute");
  EXPECT_EQ(Rows(psych, 14, 18), (std::vector<std::string>{"      Determination 12",
                                                          "      Intelligence   5",
                                                          "      Eloquence     11",
                                                          "      Education     10", ""}));

  const auto& final = cap.screens[3];
  // The Education reroll equals the old roll, so the table stays as it was.
  EXPECT_EQ(Rows(final, 4, 11), Rows(psych, 4, 11));
  EXPECT_EQ(final[12], "      Press enter/return key");

  EXPECT_EQ(t.size, 11);
  EXPECT_EQ(t.strength, 13);  // 11 + 4 - 2
  EXPECT_EQ(t.edu, 8);
  EXPECT_EQ(t.looks.view(), "Unattractive");
  EXPECT_EQ(t.eyeSight.view(), "Average");
  EXPECT_EQ(t.hearing.view(), "Excellent");
  EXPECT_EQ(t.coolness, 3);
  // Three per point of Size, 50, and 35 for this body type: 118.
  EXPECT_EQ(t.mass, 11 * 3 + 50 + 35);
}

TEST(GetBasicStats, RerollMenuColoursAndGeometry) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  // Picks the random method, rerolls Dexterity, goes up from the first psychological line to
  // reroll Education, and accepts the table.
  keys.enter().down().enter().up().enter().enter();
  int seen = 0;
  std::vector<int> barEnds;
  keys.onWait = [&](vt::Console& c) {
    const std::string r13 = vt::CEW(c.rowText(13));
    // Leaves out the method menu and the final table, which have no reroll heading on row 13.
    if (r13.rfind(" Reroll", 0) != 0) return;
    ++seen;
    int last = 0;
    for (int y = 14; y <= 17; ++y)
      for (int x = 1; x <= 80; ++x)
        if (c.cell(x, y).attr == 0x1F) last = y * 100 + x;
    barEnds.push_back(last);
    // Column 6, just left of the bar, must keep a black background.
    EXPECT_EQ(c.cell(6, 14).attr & 0xF0, 0);
  };
  std::vector<std::uint32_t> faces;
  // Eight rolls of 5 and then a 1 for each of the two rerolls.
  for (int v : {5, 5, 5, 5, 5, 5, 5, 5, 1, 1}) Append(faces, FacesFor(v));
  for (std::uint32_t f : {1u, 1u, 1u, 1u}) faces.push_back(f);
  vg::ScriptedSource src(faces);
  vg::Dice dice(src);
  vg::MainStats t;
  t.gender = vg::FEMALE;
  t.bodyType = 2;
  t.gClass = 3;
  vg::GetBasicStats(con, dice, t);
  // Physical menu: bar first on row 14, then Down to row 15; psychological:
  // first row 14, then Up wraps to row 17.  The bar spans columns 7..23.
  EXPECT_EQ(barEnds, (std::vector<int>{1423, 1523, 1423, 1723}));
  // Two waits in each reroll menu: one before the arrow key and one before Enter.
  EXPECT_EQ(seen, 4);
}

TEST(GetBasicStats, EntryPathAsksAgainAtTheSameRow) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  keys.down().enter();  // User Enters Rolls
  // Size: every refused entry, then " 7".
  for (const char* bad : {"0", "21", "-5", "1.", "ab", "7 ", ""}) keys.type(bad).enter();
  keys.type(" 7").enter();
  // Dexterity comes straight after Size; Strength is not asked for.
  keys.type("+9").enter();  // Dexterity
  for (const char* v : {"8", "12", "5", "11", "10"}) keys.type(v).enter();
  keys.enter();  // accept the table
  std::vector<std::string> sizeRows, strengthRows;
  std::vector<std::vector<std::string>> screens;
  keys.onWait = [&](vt::Console& c) {
    sizeRows.push_back(vt::CEW(c.rowText(9)));
    strengthRows.push_back(vt::CEW(c.rowText(10)));
    // Keeps a screen for every wait, repeats included, so the indexes below count waits and not
    // different screens.
    std::vector<std::string> s;
    for (int y = 1; y <= 25; ++y) s.push_back(vt::CEW(c.rowText(y)));
    screens.push_back(s);
  };
  // Four faces are enough because typed rolls use no dice.
  vg::ScriptedSource src({1, 1, 1, 1});
  vg::Dice dice(src);
  vg::MainStats t;
  t.gender = vg::MALE;
  t.bodyType = 3;
  t.gClass = 1;
  vg::GetBasicStats(con, dice, t);

  // The first screen of entry: the prompt on row 7, the Size line on row 9.
  // (the first two waits are the method menu's Down and Enter)
  ASSERT_GT(screens.size(), 2u);
  const auto& first = screens[2];
  EXPECT_EQ(first[6], "Roll 4d6-4 ( reroll if zero) for each below:");
  EXPECT_EQ(first[8], "Size          1-20  [__]");
  EXPECT_EQ(con.cell(1, 7).attr, 0x0F) << "the final table has replaced the prompt";
  // Each of the seven refused entries and the accepted one are typed at row 9.
  int sizeFieldsShown = 0;
  // The field is empty just once per attempt, before its first key, so this counts attempts: seven
  // refused and one accepted.
  for (const auto& r : sizeRows)
    if (r == "Size          1-20  [__]") ++sizeFieldsShown;
  EXPECT_EQ(sizeFieldsShown, 8);
  // Leaves out the first wait, in the method menu, and the last, where the finished table fills
  // row 10. Writing it as k + 1 < size also avoids an unsigned wrap if the list were empty.
  for (std::size_t k = 1; k + 1 < strengthRows.size(); ++k)
    EXPECT_EQ(strengthRows[k], "") << "the Strength row stays empty while entering";

  const auto& final = screens.back();
  EXPECT_EQ(Rows(final, 4, 11),
            TableRows({7, 7, 9, 8, 12, 5, 11, 10}, {7, 11, 7, 10, 12, 5, 11, 8}));
  EXPECT_EQ(t.size, 7);
  // The Size of 7 gives 7 + 4 = 11 at home in Zero-G, then 1, 2 and 4 less.
  EXPECT_EQ(t.strTable, (vg::AttrTable{{11, 10, 9, 7}}));
  EXPECT_EQ(t.dexTable, (vg::AttrTable{{7, 8, 9, 11}}));
  EXPECT_EQ(t.edu, 8);
  EXPECT_EQ(src.remaining(), 0u) << "entering draws only the derived values' dice";
}

}  // namespace
