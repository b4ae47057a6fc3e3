// The web page's keys (key names and modifiers) turned into the program's key bytes.
#include "console/browser_keys.h"

#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* label;
  std::string key;
  std::vector<std::uint8_t> bytes;  // empty: the page sends nothing
};

// What the program reads for the page's key `name`, through the decoder as
// the web backend uses it.
std::vector<std::uint8_t> ProgramBytes(vt::KeyDecoder& decoder, std::string_view name) {
  decoder.feed(vt::BrowserKeyBytes(name));
  if (decoder.waiting()) decoder.expire();
  std::deque<std::uint8_t> out;
  while (vt::DeliverKey(decoder, true, out)) {
  }
  return {out.begin(), out.end()};
}

class BrowserKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeys, KeyGivesItsDosBytes) {
  const KeyCase& c = GetParam();
  vt::KeyDecoder decoder(vt::BrowserKeyStrings());
  EXPECT_EQ(ProgramBytes(decoder, c.key), c.bytes);
  // The decoder holds nothing back: the next key comes out on its own.
  EXPECT_EQ(ProgramBytes(decoder, "z"), std::vector<std::uint8_t>{'z'});
}

const KeyCase kCases[] = {
    {"Up", "ArrowUp", {0, 72}},
    {"Down", "ArrowDown", {0, 80}},
    {"Left", "ArrowLeft", {0, 75}},
    {"Right", "ArrowRight", {0, 77}},
    {"Home", "Home", {0, 71}},
    {"End", "End", {0, 79}},
    {"PgUp", "PageUp", {0, 73}},
    {"PgDn", "PageDown", {0, 81}},
    {"Insert", "Insert", {0, 82}},
    {"Delete", "Delete", {0, 83}},
    {"F1", "F1", {0, 59}},
    {"F10", "F10", {0, 68}},
    {"Enter", "Enter", {13}},
    {"Backspace", "Backspace", {8}},
    {"Tab", "Tab", {9}},
    {"BackTab", "Shift+Tab", {0, 0xFF}},
    {"Escape", "Escape", {27}},
    {"Letter", "k", {'k'}},
    {"CapitalLetter", "K", {'K'}},
    {"Digit", "7", {'7'}},
    {"Space", " ", {' '}},
    {"AccentedLetter", "\xC3\xA9", {0x82}},     // e acute
    {"GreekLetter", "\xCE\xB1", {0xE0}},        // alpha
    // A character the code page lacks is a key nothing acts on.
    {"NoSuchCharacter", "\xE2\x82\xAC", {0, 0xFF}},  // euro sign
    {"FourByteCharacter", "\xF0\x9F\x98\x80", {0, 0xFF}},
    {"BrokenUtf8", "\xC3", {}},
    {"TwoCharacters", "ab", {}},
    {"Shift", "Shift", {}},
    {"F11", "F11", {}},
    {"Unidentified", "Unidentified", {}},
    {"Empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KeyCase>& i) {
                           return std::string(i.param.label);
                         });

}  // namespace
