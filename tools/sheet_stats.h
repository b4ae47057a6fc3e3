// What a file of saved characters adds up to (`vortel-data sheets --stats`):
// counts by career, gender, homeworld and nation, the ages, and the skills
// the characters are best at, as a plain table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/record.h"

namespace vd {

class SheetStats {
 public:
  void add(const vg::Character& ch);
  long count() const { return count_; }
  // The table: a section for each count, a blank line apart, each row a
  // name, its count and its share of the characters, the largest first; the
  // careers count the first and the second apart.
  std::string table() const;

 private:
  std::string careerSection() const;

  long count_ = 0;
  std::map<std::string, long> firstCareers_, secondCareers_, genders_, categories_,
      worlds_, nations_, bestSkills_;
  std::vector<int> ages_;
};

// The skill a character is best at: its highest level, the first on the
// sheet of those at it; empty when it holds none.
std::string BestSkill(const vg::Character& ch);

}  // namespace vd
