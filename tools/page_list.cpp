// Page lists in the manner of cut(1): "3", "2-5", "1,4", "7-", "-3".
#include "tools/page_list.h"

#include <algorithm>

namespace vd {

namespace {

constexpr long long kMaxPage = 999999999;

// The page number at `at` in `text`, moving `at` past its digits: -1 when
// there are no digits there, 0 for zero or a number past kMaxPage (neither
// is a page).
int PageNumber(std::string_view text, std::size_t& at) {
  long long n = 0;
  const std::size_t from = at;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    n = std::min(n * 10 + (text[at] - '0'), kMaxPage + 1);
  if (at == from) return -1;
  return n > kMaxPage ? 0 : static_cast<int>(n);
}

}  // namespace

std::optional<PageList> PageList::Parse(std::string_view text) {
  PageList list;
  std::size_t at = 0;
  for (;;) {
    Range r{};
    r.first = PageNumber(text, at);
    if (at < text.size() && text[at] == '-') {
      ++at;
      r.last = PageNumber(text, at);
      if (r.first < 0 && r.last < 0) return std::nullopt;  // "-"
      if (r.first < 0) r.first = 1;                         // "-3": from the first page
      if (r.first == 0) return std::nullopt;                // "0-3"
      if (r.last < 0)
        r.last = 0;  // "7-": to the last page
      else if (r.last < r.first)
        return std::nullopt;  // "5-3", "-0"
    } else {
      if (r.first <= 0) return std::nullopt;
      r.last = r.first;
    }
    list.highest_ = std::max({list.highest_, r.first, r.last});
    list.ranges_.push_back(r);
    if (at == text.size()) return list;
    if (text[at] != ',') return std::nullopt;
    ++at;
  }
}

bool PageList::has(int page) const {
  if (ranges_.empty()) return true;
  for (const Range& r : ranges_)
    if (page >= r.first && (r.last == 0 || page <= r.last)) return true;
  return false;
}

}  // namespace vd
