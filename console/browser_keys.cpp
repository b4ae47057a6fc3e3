// A web browser's key names as the bytes the key decoder reads.
#include "console/browser_keys.h"

namespace vt {

namespace {

struct Named {
  std::string_view name;
  std::string_view bytes;  // what the page sends: xterm's key strings
  Key key;
};

constexpr Named kNamed[] = {
    {"ArrowUp", "\x1b[A", keys::Up},       {"ArrowDown", "\x1b[B", keys::Down},
    {"ArrowRight", "\x1b[C", keys::Right}, {"ArrowLeft", "\x1b[D", keys::Left},
    {"Home", "\x1b[H", keys::Home},        {"End", "\x1b[F", keys::End},
    {"PageUp", "\x1b[5~", keys::PgUp},     {"PageDown", "\x1b[6~", keys::PgDn},
    {"Insert", "\x1b[2~", keys::Insert},   {"Delete", "\x1b[3~", keys::Delete},
    {"F1", "\x1bOP", keys::F(1)},          {"F2", "\x1bOQ", keys::F(2)},
    {"F3", "\x1bOR", keys::F(3)},          {"F4", "\x1bOS", keys::F(4)},
    {"F5", "\x1b[15~", keys::F(5)},        {"F6", "\x1b[17~", keys::F(6)},
    {"F7", "\x1b[18~", keys::F(7)},        {"F8", "\x1b[19~", keys::F(8)},
    {"F9", "\x1b[20~", keys::F(9)},        {"F10", "\x1b[21~", keys::F(10)},
    {"Enter", "\r", keys::Enter},          {"Backspace", "\x7f", keys::Backspace},
    {"Tab", "\t", keys::Tab},              {"Escape", "\x1b", keys::Escape},
    // Tab with Shift (KeyboardEvent.key says only "Tab"): the back-tab key,
    // which no screen acts on.
    {"Shift+Tab", "\x1b[Z", keys::Unknown},
};

// True when `s` is exactly one UTF-8 character that is not a control.
bool OneCharacter(std::string_view s) {
  if (s.empty()) return false;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3
                          : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || s.size() != len) return false;
  for (std::size_t i = 1; i < len; ++i)
    if ((static_cast<unsigned char>(s[i]) >> 6) != 0x2) return false;
  return len > 1 || (b0 >= 0x20 && b0 != 0x7F);
}

}  // namespace

std::string BrowserKeyBytes(std::string_view name) {
  for (const Named& n : kNamed)
    if (n.name == name) return std::string(n.bytes);
  return OneCharacter(name) ? std::string(name) : std::string();
}

std::vector<KeyString> BrowserKeyStrings() {
  std::vector<KeyString> table;
  for (const Named& n : kNamed)
    if (n.bytes.size() > 1) table.push_back({std::string(n.bytes), n.key});
  return table;
}

}  // namespace vt
