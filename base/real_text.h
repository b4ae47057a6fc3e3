// Real numbers as text, worked out digit by digit, for a C++ library whose
// std::to_chars has no reals (Emscripten's): without them the web page
// would carry the C library's printf and strtod.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// Room enough for any double with up to 30 decimals: 309 digits, the sign,
// the point and the decimals.
inline constexpr std::size_t kFixedRoom = 350;

// What printf's "%.*f" writes for `value` with `decimals` (0 to 30)
// decimals: the value exactly, rounded half to even; "inf" and "nan" with
// their sign.  Writes into `out` (kFixedRoom characters) and returns the
// length.
std::size_t WriteFixedByDigits(double value, int decimals, char* out);

// The same through std::to_chars where the library has it for reals.
std::size_t WriteFixed(double value, int decimals, char* out);

// The double nearest to a decimal number (digits, an optional point and
// decimals, an optional exponent, an optional sign before), rounded half to
// even, as strtod reads it; `text` must be such a number.
double DecimalValueByDigits(std::string_view text);

// The same through std::from_chars where the library has it for reals.
double DecimalValue(std::string_view text);

}  // namespace vt
