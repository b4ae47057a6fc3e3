// The look-ups and small operations on the careers step's working tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/work_tables.h"

namespace {

using vg::CareerWork;
using vg::SkillEntry;

// Starts floorLevel at the same value as level, so a test that wants to see a later change in the
// floor has to overwrite it afterwards. The int arguments are narrowed to 16 bits, which is
// harmless for the small levels used here.
SkillEntry Entry(int level, int maxLevel, int category = 3) {
  SkillEntry e;
  e.level = static_cast<std::int16_t>(level);
  e.floorLevel = e.level;
  e.maxLevel = static_cast<std::int16_t>(maxLevel);
  e.category = static_cast<std::int16_t>(category);
  return e;
}

// Fills the table from slot 1, because the look-ups return 1-based indexes: names[0] lands in
// workSkills[1]. The list must fit the table, since nothing here checks its size. Level and
// category keep the defaults of CareerWork.
CareerWork WithSkills(const std::vector<std::string>& names) {
  CareerWork w;
  for (std::size_t i = 0; i < names.size(); ++i) {
    w.workSkills[i + 1].name = names[i];
    w.workSkills[i + 1].maxLevel = 10;
  }
  // The count marks where searches stop, so a name written to a slot above it stays invisible to
  // them.
  w.skillCount = static_cast<std::int16_t>(names.size());
  return w;
}

CareerWork WithLangs(const std::vector<std::string>& names) {
  CareerWork w;
  for (std::size_t i = 0; i < names.size(); ++i) w.workLangs[i + 1].name = names[i];
  w.langCount = static_cast<std::int16_t>(names.size());
  return w;
}

// A miss gives 5 here, the count of 4 plus one. The second "Melee" in slot 3 is never reported,
// because the search ends at the first match.
TEST(FindSkill, FindsTheFirstExactMatchOrGivesCountPlusOne) {
  CareerWork w = WithSkills({"Melee", "Pilot", "Melee", "Zero-G Ops"});
  struct Case {
    const char* name;
    int index;
  } cases[] = {
      {"Melee", 1}, {"Pilot", 2}, {"Zero-G Ops", 4},
      {"melee", 5},       // one letter's case differs
      {"Melee ", 5},      // a trailing blank differs
      {"", 5},            // the empty slots after the last skill are not searched
      {"Linguistics", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(vg::FindSkill(w, c.name), c.index) << c.name;
}

TEST(FindSkill, IgnoresNamesBeyondTheCount) {
  CareerWork w = WithSkills({"Melee", "Pilot"});
  // Slot 3 is exactly count + 1, so FindSkill returns 3 although the name there was not searched.
  // A caller must compare the index with the count, not with the name in the slot.
  w.workSkills[3].name = "Hidden";
  EXPECT_EQ(vg::FindSkill(w, "Hidden"), 3);  // count + 1, not a find
  EXPECT_EQ(vg::SkillLevel(w, "Hidden"), -1);
}

// With the table full, a miss gives an index past the last usable slot. SkillLevel has to
// recognise that index and answer -1 rather than read a level there.
TEST(SkillLevel, AbsentNameReadsMinusOneEvenWithAFullTable) {
  std::vector<std::string> names;
  for (int i = 1; i <= vg::MAXSKILLS; ++i) names.push_back("Skill " + std::to_string(i));
  CareerWork w = WithSkills(names);
  // Level 4 differs from the -1 of an absent name, so a hit and a miss can't be confused.
  for (int i = 1; i <= vg::MAXSKILLS; ++i) w.workSkills[i].level = 4;
  EXPECT_EQ(vg::FindSkill(w, "Nothing"), vg::MAXSKILLS + 1);
  EXPECT_EQ(vg::SkillLevel(w, "Nothing"), -1);
  EXPECT_EQ(vg::SkillLevel(w, "Skill 128"), 4);
  EXPECT_EQ(vg::SkillLevel(w, "Skill 1"), 4);
}

// Unlike FindSkill, a miss here is 0 and not count + 1, which lets callers use the result directly
// as a condition.
TEST(FindLang, ExactMatchWithinTheCountOrZero) {
  CareerWork w = WithLangs({"English", "Hindi", "Orbital Cant"});
  w.workLangs[4].name = "Beyond";
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"English", 1}, {"Orbital Cant", 3}, {"english", 0},
               {"Beyond", 0},  {"", 0},             {"Hindi ", 0}};
  for (const Case& c : cases) EXPECT_EQ(vg::FindLang(w, c.name), c.index) << c.name;
}

// The list is an in-out argument: each call looks up the leading name and leaves what follows its
// star. A failed look-up still consumes its name, as "Klingish*English" shows by leaving
// "English".
TEST(NextLang, TakesNamesOffTheList) {
  CareerWork w = WithLangs({"English", "French", "Ga", "Hindi"});
  struct Case {
    const char* list;
    int result;
    const char* rest;
  } cases[] = {
      {"English*French", 1, "French"},
      {"French", 2, ""},
      {"", 0, ""},
      {"Klingish*English", 0, "English"},  // not a language: 0 at once
      {"Ga*Hindi", 3, "Hindi"},            // a star at position 3 splits
      {"G*Hindi", 0, ""},                  // a star at position 2 does not
      {"*English", 0, ""},                 // nor at position 1
      {"English*", 1, ""},
      {"English**French", 1, "*French"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row, because NextLang shortens the string it is given.
    vg::String80 list(c.list);
    EXPECT_EQ(vg::NextLang(w, list), c.result) << c.list;
    EXPECT_EQ(list.view(), c.rest) << c.list;
  }
}

TEST(NextLang, CutsALongNameToTwentySixCharacters) {
  CareerWork w = WithLangs({"ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
  // The star is at position 31. The name is cut to its first 26 letters before the look-up, so it
  // matches, while the rest still starts after the star and "0123" is dropped.
  vg::String80 list("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123*Rest");
  EXPECT_EQ(vg::NextLang(w, list), 1);
  EXPECT_EQ(list.view(), "Rest");
}

// Zero means both an empty list and an unknown name, so such a loop ends at the first unknown
// name. Hindi gives 3, English gives 1, Nope gives 0, and French is never reached.
TEST(NextLang, CallersLoopUntilZero) {
  CareerWork w = WithLangs({"English", "French", "Hindi"});
  vg::String80 list("Hindi*English*Nope*French");
  std::vector<int> got;
  while (int i = vg::NextLang(w, list)) got.push_back(i);
  EXPECT_EQ(got, (std::vector<int>{3, 1}));
}

// The price depends on the category and on the level being left: from 9 to 10 costs 5, 10 or 15 in
// categories 1, 2 and 3. A level at or above the maximum costs 0, so 0 means "cannot be raised",
// not "free".
TEST(CostToRaise, PricesTheNextLevelUntilTheMaximum) {
  struct Case {
    int category, level, maxLevel, cost;
  } cases[] = {
      {2, 2, 5, 3},   {2, 5, 5, 0},   {1, -1, 10, 1}, {3, -1, 10, 2},
      {1, 9, 10, 5},  {3, 9, 10, 15}, {2, 9, 10, 10}, {1, 10, 10, 0},
      {3, -1, 0, 2},  {1, 0, 0, 0},   {3, 4, 3, 0},   {1, 2, 3, 2},
      {3, 6, 8, 11},  {2, -1, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vg::CostToRaise(c.category, Entry(c.level, c.maxLevel)), c.cost)
        << c.category << " " << c.level << " " << c.maxLevel;
}

// 0 and 4 are the nearest values on either side of the valid categories 1 to 3. The entry is below
// its maximum, so a price really has to be looked up.
TEST(CostToRaise, RefusesACategoryOutsideTheTable) {
  EXPECT_THROW(vg::CostToRaise(0, Entry(0, 5)), std::out_of_range);
  EXPECT_THROW(vg::CostToRaise(4, Entry(0, 5)), std::out_of_range);
}

// The stored cost follows from category and level, so changing the category must recompute it:
// level 3 costs 2 to raise in category 1 and 4 in category 2. An entry at its maximum of 10 gets
// cost 0.
TEST(SetCategory, SetsCategoryAndCostOfTheCountedEntries) {
  CareerWork w = WithSkills({"A", "B", "C"});
  w.workSkills[2].level = 3;
  w.workSkills[3].level = 10;
  w.workSkills[4].category = 3;
  vg::SetCategory(w.workSkills, w.skillCount, 1);
  EXPECT_EQ(w.workSkills[1].category, 1);
  EXPECT_EQ(w.workSkills[1].cost, 1);
  EXPECT_EQ(w.workSkills[2].cost, 2);
  EXPECT_EQ(w.workSkills[3].cost, 0);
  EXPECT_EQ(w.workSkills[4].category, 3);  // beyond the count: untouched
  vg::SetCategory(w.workSkills, w.skillCount, 2);
  EXPECT_EQ(w.workSkills[2].category, 2);
  EXPECT_EQ(w.workSkills[2].cost, 4);
}

// Points are spent at the price category's rates, but the entry keeps its own category and its
// cost is recomputed from that. In the mixed row, 4 points at category 1 buy three levels for 3,
// and the cost left is category 3's 5, not 2.
TEST(BuyLevels, SpendsWholeLevelsAndDropsTheRest) {
  struct Case {
    int level, maxLevel, ownCategory, points, priceCategory;
    int endLevel, endCost;
  } cases[] = {
      // 1 + 1 + 1 buys 0, 1, 2; level 3 would cost 2: the fourth point is lost.
      {-1, 10, 1, 4, 1, 2, 2},
      {-1, 10, 1, 5, 1, 3, 2},
      {-1, 10, 3, 1, 3, -1, 2},   // not enough for one Unrelated level
      {-1, 10, 3, 2, 3, 0, 2},
      {-1, 10, 3, 4, 1, 2, 5},    // priced as Primary, cost left as Unrelated
      {-1, 3, 1, 20, 1, 3, 0},    // stops at the maximum, rest wasted
      {2, 10, 2, 3, 2, 3, 4},
      {2, 10, 2, 0, 2, 2, 3},     // no points: nothing bought
      {2, 10, 2, -3, 2, 2, 3},
      {5, 5, 1, 9, 1, 5, 0},
      {-1, 0, 2, 3, 2, 0, 0},
  };
  for (const Case& c : cases) {
    CareerWork w = WithSkills({"X"});
    w.workSkills[1] = Entry(c.level, c.maxLevel, c.ownCategory);
    // Set apart from the starting level so the last check can tell the cases apart: a purchase
    // moves the floor to the new level, while no purchase leaves it at -1.
    w.workSkills[1].floorLevel = -1;
    vg::BuyLevels(w.workSkills, 1, c.points, c.priceCategory);
    const SkillEntry& e = w.workSkills[1];
    EXPECT_EQ(e.level, c.endLevel) << c.points << " points from " << c.level;
    EXPECT_EQ(e.cost, c.endCost) << c.points << " points from " << c.level;
    EXPECT_EQ(e.category, c.ownCategory);
    // Bought levels are fixed at once.
    EXPECT_EQ(e.floorLevel, c.endLevel == c.level ? -1 : c.endLevel);
  }
}

// The layout is fixed by position: points in characters 1 and 2, the language list from character
// 7. Hence " 3" reads 3 but "3 " reads 0, and text shorter than seven characters gives an empty
// list.
TEST(LangInfo, ReadsThePointsFromTheFirstTwoCharacters) {
  struct Case {
    const char* info;
    int points;
    const char* list;
  } cases[] = {
      {" 3 00 English", 3, "English"},
      {"3  00 English", 0, "English"},
      {"02 00 English*French", 2, "English*French"},
      {"-1 00 Hindi", -1, "Hindi"},
      {"   00 ", 0, ""},
      {"+4 01 ", 4, ""},
      {"x1 00 Ga", 0, "Ga"},
      {"12", 12, ""},
      {"7", 7, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vg::LangInfoPoints(c.info), c.points) << '\'' << c.info << '\'';
    EXPECT_EQ(vg::LangInfoList(c.info).view(), c.list) << '\'' << c.info << '\'';
  }
}

}  // namespace
