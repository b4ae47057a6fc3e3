// Reading numbers from text the way the whole program does: leading blanks
// are skipped, one sign is allowed, and the rest must be the number in its
// entirety.  A text that is not wholly a number reads as 0 with `code` the
// 1-based position of the first character that does not fit (1 when empty).
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

struct IntRead {
  std::int16_t value = 0;
  int code = 0;  // 0: the whole text was the number
};

struct RealRead {
  double value = 0.0;
  int code = 0;
};

IntRead ReadInt(std::string_view text);
RealRead ReadReal(std::string_view text);

// The value, or 0 when the text is not wholly a number.
inline std::int16_t WholeNumberOrZero(std::string_view text) {
  IntRead r = ReadInt(text);
  return r.code == 0 ? r.value : std::int16_t{0};
}

}  // namespace vt
