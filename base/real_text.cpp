#include "base/real_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vt {

namespace {

// A whole number of up to 4096 bits, in 32-bit words from the lowest.
class Big {
 public:
  explicit Big(std::uint64_t v = 0) {
    words_[0] = static_cast<std::uint32_t>(v);
    words_[1] = static_cast<std::uint32_t>(v >> 32);
    used_ = words_[1] != 0 ? 2 : (words_[0] != 0 ? 1 : 0);
  }

  bool zero() const { return used_ == 0; }

  void mulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < used_; ++i) {
      const std::uint64_t v = std::uint64_t{words_[i]} * factor + carry;
      words_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) words_[used_++] = static_cast<std::uint32_t>(carry);
  }

  // Divides by `divisor`, returning the remainder.
  std::uint32_t divMod(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (std::size_t i = used_; i-- > 0;) {
      const std::uint64_t v = (rest << 32) | words_[i];
      words_[i] = static_cast<std::uint32_t>(v / divisor);
      rest = v % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(rest);
  }

  void shiftLeft(std::size_t bits) {
    if (zero()) return;
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    words_[used_] = 0;
    for (std::size_t i = used_ + 1; i-- > 0;) {
      std::uint32_t v = words_[i] << part;
      if (part != 0 && i > 0) v |= words_[i - 1] >> (32 - part);
      words_[i + whole] = v;
    }
    std::fill(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(whole), 0u);
    used_ += whole + 1;
    trim();
  }

  bool bit(std::size_t at) const {
    return at / 32 < used_ && ((words_[at / 32] >> (at % 32)) & 1u) != 0;
  }
  bool anyBelow(std::size_t at) const {
    for (std::size_t i = 0; i < at / 32 && i < used_; ++i)
      if (words_[i] != 0) return true;
    return at / 32 < used_ && (words_[at / 32] & ((1u << (at % 32)) - 1u)) != 0;
  }
  std::size_t bits() const {
    if (zero()) return 0;
    std::size_t n = 32 * (used_ - 1);
    for (std::uint32_t top = words_[used_ - 1]; top != 0; top >>= 1) ++n;
    return n;
  }

  // Shifts right by `bits`, the bits shifted out rounding half to even.
  void shiftRightRounded(std::size_t bits) {
    if (bits == 0) return;
    const bool half = bit(bits - 1);
    const bool sticky = anyBelow(bits - 1);
    const std::size_t whole = bits / 32;
    const unsigned part = bits % 32;
    std::size_t n = 0;
    for (std::size_t i = whole; i < used_; ++i, ++n) {
      std::uint32_t v = words_[i] >> part;
      if (part != 0 && i + 1 < used_) v |= words_[i + 1] << (32 - part);
      words_[n] = v;
    }
    used_ = n;
    trim();
    if (half && (sticky || bit(0))) mulAdd(1, 1);
  }

  // The low 64 bits.
  std::uint64_t low() const {
    return (used_ > 1 ? std::uint64_t{words_[1]} << 32 : 0) | (used_ > 0 ? words_[0] : 0);
  }

  int compare(const Big& other) const {
    if (used_ != other.used_) return used_ < other.used_ ? -1 : 1;
    for (std::size_t i = used_; i-- > 0;)
      if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
    return 0;
  }
  void subtract(const Big& other) {  // other <= *this
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      std::int64_t v = std::int64_t{words_[i]} - borrow - (i < other.used_ ? other.words_[i] : 0);
      borrow = v < 0 ? 1 : 0;
      words_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    trim();
  }

 private:
  void trim() {
    while (used_ > 0 && words_[used_ - 1] == 0) --used_;
  }

  std::array<std::uint32_t, 128> words_{};
  std::size_t used_ = 0;
};

std::size_t NotFinite(double value, char* out) {
  std::size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  const std::string_view word = std::isnan(value) ? "nan" : "inf";
  return n + word.copy(out + n, word.size());
}

}  // namespace

std::size_t WriteFixedByDigits(double value, int decimals, char* out) {
  if (!std::isfinite(value)) return NotFinite(value, out);
  decimals = std::clamp(decimals, 0, 30);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int power = -1074;  // value = mantissa * 2^power
  if (exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    power = exponent - 1075;
  }
  // The value times 10^decimals, rounded to a whole number.
  Big scaled(mantissa);
  for (int i = 0; i < decimals; ++i) scaled.mulAdd(10, 0);
  if (power >= 0)
    scaled.shiftLeft(static_cast<std::size_t>(power));
  else
    scaled.shiftRightRounded(static_cast<std::size_t>(-power));
  // Its digits, lowest first.
  char digits[kFixedRoom];
  std::size_t count = 0;
  while (!scaled.zero()) {
    std::uint32_t chunk = scaled.divMod(1000000000);
    const bool last = scaled.zero();
    for (int i = 0; i < 9 && (!last || chunk != 0); ++i, chunk /= 10)
      digits[count++] = static_cast<char>('0' + chunk % 10);
  }
  const auto wanted = static_cast<std::size_t>(decimals) + 1;
  while (count < wanted) digits[count++] = '0';
  std::size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  for (std::size_t i = count; i-- > 0;) {
    out[n++] = digits[i];
    if (i == static_cast<std::size_t>(decimals) && decimals > 0) out[n++] = '.';
  }
  return n;
}

std::size_t WriteFixed(double value, int decimals, char* out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // to_chars writes exactly what printf's %.*f writes.
  const auto [end, ec] = std::to_chars(out, out + kFixedRoom, value, std::chars_format::fixed,
                                       std::clamp(decimals, 0, 30));
  return ec == std::errc{} ? static_cast<std::size_t>(end - out) : 0;
#else
  return WriteFixedByDigits(value, decimals, out);
#endif
}

double DecimalValueByDigits(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The digits as a whole number, and the power of ten they are scaled by.
  Big digits;
  long power = 0;
  bool point = false;
  bool beyond = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    const auto d = static_cast<std::uint32_t>(text[i] - '0');
    if (digits.zero() && d == 0) {
      if (point) --power;
      continue;
    }
    // Past 800 significant digits only whether any more is not 0 counts
    // (no two doubles have a midpoint that long): a last digit of 1 stands
    // for them.
    if (digits.bits() < 2658) {
      digits.mulAdd(10, d);
      if (point) --power;
    } else {
      if (!point) ++power;
      beyond = beyond || d != 0;
    }
  }
  if (beyond) {
    digits.mulAdd(10, 1);
    --power;
  }
  if (i < text.size()) {
    ++i;
    bool below = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) below = text[i++] == '-';
    long e = 0;
    for (; i < text.size(); ++i) e = std::min(e * 10 + (text[i] - '0'), 100000L);
    power += below ? -e : e;
  }
  const double sign = negative ? -1.0 : 1.0;
  if (digits.zero()) return sign * 0.0;
  // Beyond these the value is 0 or past the largest double, whatever the digits.
  const long digitCount = static_cast<long>(digits.bits() * 30103 / 100000) + 1;
  if (power + digitCount > 311) return sign * HUGE_VAL;
  if (power + digitCount < -326) return sign * 0.0;
  // value = num / den; num * 2^shift / den is worked out to 54 bits and more.
  Big num = digits;
  Big den(1);
  for (long p = 0; p < power; ++p) num.mulAdd(10, 0);
  for (long p = 0; p > power; --p) den.mulAdd(10, 0);
  long shift = static_cast<long>(den.bits()) - static_cast<long>(num.bits()) + 55;
  if (shift > 0) num.shiftLeft(static_cast<std::size_t>(shift));
  if (shift < 0) den.shiftLeft(static_cast<std::size_t>(-shift));
  // The quotient, bit by bit (it lies between 2^54 and 2^56), and whether
  // anything is left.
  std::uint64_t q = 0;
  for (int b = 56; b >= 0; --b) {
    Big step = den;
    step.shiftLeft(static_cast<std::size_t>(b));
    if (num.compare(step) >= 0) {
      num.subtract(step);
      q |= std::uint64_t{1} << b;
    }
  }
  const bool inexact = !num.zero();
  // value = q * 2^-shift, q of 54 to 56 bits: down to 53 (fewer below the
  // normal range), rounded half to even.
  int length = 64;
  while (length > 0 && ((q >> (length - 1)) & 1u) == 0) --length;
  long exponent = static_cast<long>(length) - 1 - shift;  // of the top bit
  int keep = 53;
  if (exponent < -1022) keep = 53 - static_cast<int>(-1022 - exponent);
  if (keep < 0) return sign * 0.0;  // below half the least double
  const int drop = length - keep;
  std::uint64_t kept = q >> drop;
  if (drop > 0) {
    const bool half = ((q >> (drop - 1)) & 1u) != 0;
    const bool sticky = inexact || (drop > 1 && (q & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0);
    if (half && (sticky || (kept & 1u) != 0)) ++kept;
  }
  return sign * std::ldexp(static_cast<double>(kept), static_cast<int>(drop - shift));
}

double DecimalValue(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // from_chars takes no plus sign, and leaves a number out of a double's
  // range unread, where strtod gives an infinity or a zero.
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double value = 0;
  const char* const end = number.data() + number.size();
  const auto [stop, ec] = std::from_chars(number.data(), end, value);
  if (ec == std::errc{} && stop == end) return value;
#endif
  return DecimalValueByDigits(text);
}

}  // namespace vt
