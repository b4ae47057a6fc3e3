#include "console/browser_keys.h"

#include "console/console.h"
#include "console/cp437.h"

namespace vt {

namespace {

struct Named {
  std::string_view name;
  bool extended;
  std::uint8_t code;
};

constexpr Named kNamed[] = {
    {"ArrowUp", true, scan::Up},       {"ArrowDown", true, scan::Down},
    {"ArrowLeft", true, scan::Left},   {"ArrowRight", true, scan::Right},
    {"Home", true, scan::Home},        {"End", true, scan::End},
    {"PageUp", true, scan::PgUp},      {"PageDown", true, scan::PgDn},
    {"Insert", true, scan::Insert},    {"Delete", true, scan::Delete},
    {"F1", true, scan::F1},            {"F2", true, scan::F2},
    {"F3", true, scan::F3},            {"F4", true, scan::F4},
    {"F5", true, scan::F5},            {"F6", true, scan::F6},
    {"F7", true, scan::F7},            {"F8", true, scan::F8},
    {"F9", true, scan::F9},            {"F10", true, scan::F10},
    {"Enter", false, key::Enter},      {"Backspace", false, key::Backspace},
    {"Tab", false, key::Tab},          {"Escape", false, key::Escape},
};

// The one code point of `s` when it is exactly one UTF-8 character.
bool SingleCodePoint(std::string_view s, char32_t& out) {
  if (s.empty()) return false;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3
                                  : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || s.size() != len) return false;
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b >> 6) != 0x2) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  out = cp;
  return true;
}

}  // namespace

bool BrowserKeyBytes(std::string_view key, std::deque<std::uint8_t>& out) {
  for (const Named& n : kNamed) {
    if (n.name != key) continue;
    if (n.extended) out.push_back(0);
    out.push_back(n.code);
    return true;
  }
  char32_t cp = 0;
  if (!SingleCodePoint(key, cp) || cp < 0x20 || cp == 0x7F) return false;
  const int b = UnicodeToCp437(cp);
  if (b < 0) return false;
  out.push_back(static_cast<std::uint8_t>(b));
  return true;
}

}  // namespace vt
