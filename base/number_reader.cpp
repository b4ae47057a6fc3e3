// Whole and real numbers read from text, with the position of the first
// character that does not fit.
#include "base/number_reader.h"

#include "base/real_text.h"

namespace vt {

namespace {
// Reads numbers by scanning from the left and returning at the first character that breaks the
// form, with its index plus one as the code. ReadInt builds the value as it scans; ReadReal only
// checks the form and leaves the value to DecimalValue.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

IntRead ReadInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return {0, static_cast<int>(i) + 1};
  long value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return {0, static_cast<int>(i) + 1};
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps the long from overflowing. 32768 passes only with a minus:
    // "-32768" is read, while "32768" fails with code 5, at its last digit.
    if (value > 32768 || (value == 32768 && !negative))
      return {0, static_cast<int>(i) + 1};
  }
  return {static_cast<std::int16_t>(negative ? -value : value), 0};
}

RealRead ReadReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t frac = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++frac;
    // A point needs a digit after it but none before: ".5" is read, "1." fails with code 3.
    if (frac == 0) return {0.0, static_cast<int>(i) + 1};
    digits += frac;
  }
  if (digits == 0) return {0.0, static_cast<int>(i) + 1};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exp;
    if (exp == 0) return {0.0, static_cast<int>(i) + 1};
  }
  if (i != text.size()) return {0.0, static_cast<int>(i) + 1};
  // The sign goes along but the blanks do not, as DecimalValue takes only a well-formed number.
  return {DecimalValue(text.substr(start)), 0};
}

}  // namespace vt
