// The working tables of the careers step, with their look-ups and the cost
// table; game_data.h fills them from the skill, career and languages files.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/core/record.h"

namespace vg {

struct SkillEntry {
  String26 name;
  std::int16_t category = 3;  // 1 Primary, 2 Related, 3 Unrelated
  std::int16_t floorLevel = -1;
  std::int16_t level = -1;  // -1: not held
  std::int16_t cost = 2;
  std::int16_t maxLevel = 0;
  std::uint8_t frontierFlag = 0;
  std::uint8_t coreFlag = 0;
  friend bool operator==(const SkillEntry&, const SkillEntry&) = default;
};

using SkillTable = Array1<SkillEntry, MAXSKILLS>;

struct ACareer {
  String26 name;
  String26 branch;
  std::int16_t coolBonus = 0;
  String80 langInfo;
  String8 specPoints;
  String8 specKinds;
  Array1<std::uint8_t, MAXSKILLS> specMask{};
  Array1<std::uint8_t, MAXSKILLS> givenPoints{};
  Array1<std::uint8_t, MAXSKILLS> skillType{};
  friend bool operator==(const ACareer&, const ACareer&) = default;
};

using CareerTable = Array1<ACareer, MAXCAREERS>;

// Points to buy a level, by category 1..3 and the level to be reached 0..10.
inline constexpr std::int16_t SKILLCOST[3][11] = {
    {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
    {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {2, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15},
};
// Whether SKILLCOST has a price for reaching `level` in `category`.
constexpr bool HasSkillCost(int category, int level) {
  return category >= 1 && category <= 3 && level >= 0 && level <= 10;
}
inline std::int16_t SkillCost(int category, int level) {
  return SKILLCOST[category - 1][level];
}

// What the careers step works on for its own run, but the career table.
struct CareerTables {
  SkillTable workSkills;
  SkillTable workLangs;
  std::int16_t skillCount = 0;
  std::int16_t langCount = 0;
  std::int16_t careerCount = 0;
  // The spending screen's values.
  Array1<std::uint8_t, MAXSKILLS> showList{};
  std::uint8_t showCount = 0;
  std::int16_t careerPoints = 0;
  std::int16_t freePoints = 0;
  std::int16_t langPoints = 0;
  std::int16_t turningPoint = 0;
  friend bool operator==(const CareerTables&, const CareerTables&) = default;
};

// Everything the careers step works on for its own run.  A new field goes
// in CareerTables, which the batch puts back whole from one character to
// the next (of the career table it puts back only the careers entered).
struct CareerWork : CareerTables {
  CareerTable careers;
  friend bool operator==(const CareerWork&, const CareerWork&) = default;
};

// Index of the first skill among 1..skillCount named exactly `name`, else
// skillCount + 1.
int FindSkill(const CareerWork& work, std::string_view name);
// The level of the named skill, -1 when absent.
std::int16_t SkillLevel(const CareerWork& work, std::string_view name);
// Index of the first language named exactly `name`, or 0.
int FindLang(const CareerWork& work, std::string_view name);
// Takes the next name off a "*"-separated list and returns FindLang of it.
std::uint8_t NextLang(const CareerWork& work, String80& list);
[[noreturn]] void NoSkillCost(int category, int level);
// SKILLCOST[category, level + 1] while level < maxLevel, else 0.
inline std::int16_t CostToRaise(int category, const SkillEntry& entry) {
  if (entry.level >= entry.maxLevel) return 0;
  const int next = entry.level + 1;
  if (!HasSkillCost(category, next)) NoSkillCost(category, next);
  return SkillCost(category, next);
}
void SetCategory(SkillTable& table, int count, int category);
void BuyLevels(SkillTable& table, int index, int points, int category);
// The language points of a langInfo field (characters 1-2), 0 when not a number.
std::int16_t LangInfoPoints(std::string_view langInfo);
// The language list of a langInfo field (character 7 on).
String80 LangInfoList(std::string_view langInfo);

}  // namespace vg
