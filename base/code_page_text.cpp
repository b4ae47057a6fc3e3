// Texts from UTF-8 to code page 437, with what stops them, and back.
#include "base/code_page_text.h"

#include <cstdint>
#include <cstdio>

#include "base/code_page.h"

namespace vt {

namespace {

// Converts text between UTF-8 and code page 437. FirstNonUtf8 and Cp437Of both walk their input
// with NextChar, which decodes one character and moves the index on. Cp437Of then looks up the
// byte and stops at the first character it cannot take, returning what it has so far with the
// reason in the caller's string. The way back encodes byte by byte and reports no failure.
std::string CodePoint(char32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
  return text;
}

// The character at `i` of `s`, moving `i` past it; false for bytes that are
// not UTF-8 (a stray continuation, a cut sequence, an overlong or surrogate
// form, or beyond U+10FFFF).
bool NextChar(std::string_view s, std::size_t& i, char32_t& u) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  int more = 0;
  // The smallest value that needs a sequence of this length. C0 AF decodes to 0x2F, below 0x80, so
  // the last test refuses it.
  char32_t least = 0;
  if (b < 0x80) {
    u = b;
  } else if ((b & 0xE0) == 0xC0) {
    u = b & 0x1F, more = 1, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    u = b & 0x0F, more = 2, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    u = b & 0x07, more = 3, least = 0x10000;
  } else {
    return false;
  }
  ++i;
  for (int k = 0; k < more; ++k, ++i) {
    if (i >= s.size() || (static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) return false;
    u = (u << 6) | (static_cast<std::uint8_t>(s[i]) & 0x3F);
  }
  return u >= least && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
}

}  // namespace

std::size_t FirstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // NextChar can fail with i already inside the bad sequence, so its start is kept here.
    const std::size_t at = i;
    char32_t u = 0;
    if (!NextChar(text, i, u)) return at;
  }
  return std::string_view::npos;
}

std::string Cp437Of(std::string_view utf8, std::string& problem) {
  problem.clear();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t u = 0;
    if (!NextChar(utf8, i, u)) {
      problem = "bytes that are not UTF-8";
      return out;
    }
    if (u < 0x20 || u == 0x7F) {
      problem = "the control character " + CodePoint(u);
      return out;
    }
    const int b = UnicodeToCp437(u);
    if (b < 0) {
      problem = CodePoint(u) + ", which the data files' code page 437 lacks";
      return out;
    }
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  AppendUtf8FromCp437(text, out);
  return out;
}

void AppendUtf8FromCp437(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
      continue;
    }
    // 0x7F and the bytes below 0x20 also go through the table, so they come out as the characters
    // shown for them, not as control codes.
    const char32_t u = Cp437ToUnicode(b);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Three bytes reach U+FFFF, enough for this code page: U+2500 becomes E2 94 80.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
}

}  // namespace vt
