// The working tables of the careers step: look-ups, the price of the next
// level, spending points on one entry and the parts of a langInfo field.
#include <stdexcept>
#include <string>

#include "app/data/work_tables.h"
#include "base/number_reader.h"
#include "base/run_error.h"

namespace vg {

int FindSkill(const CareerWork& work, std::string_view name) {
  for (int i = 1; i <= work.skillCount; ++i)
    if (work.workSkills[i].name == name) return i;
  return work.skillCount + 1;
}

std::int16_t SkillLevel(const CareerWork& work, std::string_view name) {
  int i = FindSkill(work, name);
  // With a full table of 128 skills the "not found" index is past the end.
  if (i > work.skillCount || i > MAXSKILLS) return -1;
  return work.workSkills[i].level;
}

int FindLang(const CareerWork& work, std::string_view name) {
  for (int i = 1; i <= work.langCount; ++i)
    if (work.workLangs[i].name == name) return i;
  return 0;
}

std::uint8_t NextLang(const CareerWork& work, String80& list) {
  if (list.empty()) return 0;
  std::string_view text = list.view();
  std::size_t star = text.find('*');  // 0-based; position k = star + 1
  String26 name;
  if (star != std::string_view::npos && star + 1 >= 3) {
    name = text.substr(0, star);
    list = String80(text.substr(star + 1));
  } else {
    name = text;
    list.clear();
  }
  return static_cast<std::uint8_t>(FindLang(work, name));
}

void NoSkillCost(int category, int level) {
  throw std::out_of_range("no price for category " + std::to_string(category) + " at level " +
                          std::to_string(level));
}

void SetCategory(SkillTable& table, int count, int category) {
  for (int i = 1; i <= count; ++i) {
    SkillEntry& e = table[i];
    e.category = static_cast<std::int16_t>(category);
    e.cost = CostToRaise(category, e);
  }
}

void BuyLevels(SkillTable& table, int index, int points, int category) {
  SkillEntry& entry = table[index];
  do {
    int c = CostToRaise(category, entry);
    if (c <= points && entry.level < entry.maxLevel) {
      points -= c;
      entry.level += 1;
      entry.floorLevel = entry.level;
    } else {
      points = 0;  // what does not pay for a whole level is dropped
    }
  } while (points != 0);
  entry.cost = CostToRaise(entry.category, entry);
}

std::int16_t LangInfoPoints(std::string_view langInfo) {
  return vt::WholeNumberOrZero(langInfo.substr(0, 2));
}

String80 LangInfoList(std::string_view langInfo) {
  if (langInfo.size() <= 6) return String80();
  return String80(langInfo.substr(6));
}

}  // namespace vg
