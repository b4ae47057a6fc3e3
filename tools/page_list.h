// Which pages of a sheet file a command takes: a list in the manner of
// cut(1), page numbers and ranges separated by commas ("3", "2-5", "1,4",
// "7-" from page 7 to the last, "-3" the first three).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class PageList {
 public:
  // Every page.
  PageList() = default;
  // The list `text` names, or nothing when it is no such list.
  static std::optional<PageList> Parse(std::string_view text);

  bool has(int page) const;
  // The highest page the list names by its number (0 when it names none:
  // every range runs to the last page).
  int highestNamed() const { return highest_; }

 private:
  struct Range {
    int first, last;  // last 0: to the end
  };
  std::vector<Range> ranges_;  // none: every page
  int highest_ = 0;
};

}  // namespace vd
