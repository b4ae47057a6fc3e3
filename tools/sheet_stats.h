// What a file of saved characters adds up to (`vortel-data sheets --stats`):
// counts by career, gender, homeworld and nation, the ages, and the skills
// the characters are best at, as a plain table in UTF-8.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/record.h"

namespace vd {

// The heading of the best skills: a character at the same highest level in
// several skills counts for each of them, so their shares add up to more
// than the whole.
inline constexpr std::string_view BESTSKILLS = "Best skill (each tie counted)";

class SheetStats {
 public:
  void add(const vg::Character& ch);
  long count() const { return count_; }
  // The table: a section for each count, a blank line apart, each row a
  // name, its count and its share of the characters, the largest first; the
  // careers count the first and the second apart.  The name column is as
  // wide as the longest name shown.
  std::string table() const;

 private:
  long count_ = 0;
  std::map<std::string, long> firstCareers_, secondCareers_, genders_, categories_,
      worlds_, nations_, bestSkills_;
  std::vector<int> ages_;
};

// The skills a character is best at, in UTF-8: every one at its highest
// level, in the order of the sheet; none when it holds none.
std::vector<std::string> BestSkills(const vg::Character& ch);

}  // namespace vd
