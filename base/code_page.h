// Code page 437, the character set of the screen model, against Unicode.
#pragma once

#include <cstdint>

namespace vt {

// The Unicode character that shows code page 437 character `ch` (0 shows as
// a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);
// A plain ASCII stand-in for `ch`, for terminals without UTF-8: + - | for the
// box characters, # for the blocks, the base letter for accented letters.
char Cp437ToAscii(std::uint8_t ch);
// The code page 437 byte for a typed Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t u);

}  // namespace vt
