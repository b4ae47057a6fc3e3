// The JSON texts and numbers of a line, each written once and then copied.
#include "app/sheet/json_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#endif

#include "base/code_page_text.h"
#include "base/real_text.h"

namespace vg {

namespace {

// How many bytes follow a UTF-8 lead byte, and the range of the first of
// them (no overlong forms, no surrogates, nothing past U+10FFFF); 0 for a
// byte that starts no character.
struct Lead {
  int follow;
  unsigned char low, high;
};
Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

void AppendJsonInside(std::string_view utf8, std::string& out) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      ++i;
      switch (b) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
      }
      if (b < 0x20) {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      } else {
        out += static_cast<char>(b);
      }
      continue;
    }
    // A whole character goes as it stands; a broken one becomes U+FFFD,
    // and the byte that broke it starts afresh.
    const Lead lead = LeadOf(b);
    std::size_t end = i + 1;
    bool whole = lead.follow > 0;
    for (int k = 0; whole && k < lead.follow; ++k, ++end) {
      const auto c = end < utf8.size() ? static_cast<unsigned char>(utf8[end]) : 0;
      whole = k == 0 ? c >= lead.low && c <= lead.high : c >= 0x80 && c <= 0xBF;
      if (!whole) break;
    }
    if (whole) {
      out.append(utf8, i, end - i);
    } else {
      out += kReplacement;
      if (end == i) ++end;
    }
    i = end;
  }
}

void AppendJsonNumber(std::string_view printed, std::string& out) {
  // The significant digits, and where the point stands after the first
  // `point` of them.
  std::size_t at = 0;
  const bool negative = !printed.empty() && printed[0] == '-';
  if (negative) ++at;
  if (at < printed.size() && (printed[at] == 'i' || printed[at] == 'n')) {
    out += "null";
    return;
  }
  std::string digits;
  int point = 0;
  bool before = true;
  for (; at < printed.size(); ++at) {
    const char c = printed[at];
    if (c == '.') {
      before = false;
      continue;
    }
    if (digits.empty() && c == '0') {
      if (!before) --point;
      continue;
    }
    digits += c;
    if (before) ++point;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (negative) out += '-';
  if (digits.empty()) {
    out += "0.0";
    return;
  }
  const int k = static_cast<int>(digits.size());
#if __has_include(<nlohmann/json.hpp>)
  // With one or two decimals and up to six digits before the point (the
  // sheet's gravities and strike damage), the digits printed are the ones
  // the library writes; for other numbers it may write more digits than
  // the shortest, and it is asked.  (Without the library, the digits
  // printed go, which read back as the same double.)
  const std::size_t dot = printed.find('.');
  const std::size_t decimals = dot == std::string_view::npos ? 0 : printed.size() - dot - 1;
  if (decimals > 2 || point > 6) {
    out += nlohmann::json(std::abs(vt::DecimalValue(printed))).dump();
    return;
  }
#endif
  // As the library lays out the digits of a double: plain from 10^-5 up to
  // 10^15, otherwise with an exponent of two digits at least.
  if (k <= point && point <= 15) {
    out += digits;
    out.append(static_cast<std::size_t>(point - k), '0');
    out += ".0";
  } else if (0 < point && point <= 15) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  } else if (-4 < point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    const int e = point - 1;
    out += e < 0 ? "e-" : "e+";
    const std::string magnitude = std::to_string(e < 0 ? -e : e);
    if (magnitude.size() < 2) out += '0';
    out += magnitude;
  }
}

void JsonTexts::appendQuoted(std::string_view text, std::string& out) {
  out += '"';
  out += inside(text);
  out += '"';
}

void JsonTexts::appendQuotedByWord(std::string_view text, std::string& out) {
  // Bytes that may be no UTF-8 are not cut: a broken character could
  // straddle the cut.
  if (source_ == Source::kUtf8) return appendQuoted(text, out);
  out += '"';
  // Blanks are ASCII and stand for themselves in JSON; the words between
  // are whole UTF-8 characters, escaped one character at a time, so each
  // word can be written on its own.
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      out += ' ';
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    out += inside(text.substr(i, end - i));
    i = end;
  }
  out += '"';
}

std::uint64_t JsonTexts::Hash(std::string_view text) {
  // The length and the first and last eight bytes (all of a text of up to
  // sixteen): the texts are short words and names, and a text that shares
  // them with another is still told apart by its bytes.
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  const std::size_t n = text.size();
  if (n >= 8) {
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      head |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[i])) << (8 * i);
  }
  std::uint64_t h = (head ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  h ^= (tail + n) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

std::string_view JsonTexts::inside(std::string_view text) {
  const std::uint64_t h = Hash(text);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) break;
      if (slot.hash == h && slot.textLength == text.size() &&
          std::memcmp(bytes_.data() + slot.from, text.data(), text.size()) == 0)
        return std::string_view(bytes_).substr(slot.from + slot.textLength, slot.jsonLength);
    }
  }
  if (count_ >= limit_) {
    fresh_.clear();
    writeFresh(text, fresh_);
    return fresh_;
  }
  if (2 * (count_ + 1) > slots_.size()) grow();
  Slot added;
  added.hash = h;
  added.from = static_cast<std::uint32_t>(bytes_.size());
  added.textLength = static_cast<std::uint32_t>(text.size());
  bytes_ += text;
  writeFresh(text, bytes_);
  added.jsonLength = static_cast<std::uint32_t>(bytes_.size() - added.from - added.textLength);
  added.used = true;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (slots_[i].used) i = (i + 1) & mask;
  slots_[i] = added;
  ++count_;
  return std::string_view(bytes_).substr(added.from + added.textLength, added.jsonLength);
}

void JsonTexts::grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void JsonTexts::writeFresh(std::string_view piece, std::string& out) {
  utf8_.clear();
  if (source_ == Source::kCp437)
    vt::AppendUtf8FromCp437(piece, utf8_);
  else
    utf8_.assign(piece);
  AppendJsonInside(utf8_, out);
}

std::uint64_t JsonReals::BitsOf(double value) {
  static_assert(sizeof(std::uint64_t) == sizeof(double));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // std::bit_cast is not in every library we build with
  return bits;
}

std::string JsonReals::Format(double value, int decimals) {
  char printed[vt::kFixedRoom];
  const std::size_t length = vt::WriteFixed(value, decimals, printed);
  std::string text;
  AppendJsonNumber(std::string_view(printed, length), text);
  return text;
}

namespace {

constexpr std::size_t kWordsKept = 8192;
constexpr std::size_t kPlainKept = 256;
constexpr std::size_t kRealsKept = 4096;

}  // namespace

JsonTexts& LineWords() {
  thread_local JsonTexts words(JsonTexts::Source::kCp437, kWordsKept);
  return words;
}

JsonTexts& LinePlainTexts() {
  thread_local JsonTexts plain(JsonTexts::Source::kUtf8, kPlainKept);
  return plain;
}

JsonReals& LineReals(int decimals) {
  thread_local JsonReals two(kRealsKept), one(kRealsKept);
  return decimals == 2 ? two : one;
}

}  // namespace vg
