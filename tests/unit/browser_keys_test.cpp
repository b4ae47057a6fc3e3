#include "console/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* label;
  std::string key;
  std::vector<std::uint8_t> bytes;  // empty: the key is not the program's
};

class BrowserKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeys, KeyGivesItsDosBytes) {
  const KeyCase& c = GetParam();
  std::deque<std::uint8_t> out = {0x55};  // what was queued before stays
  const bool taken = vt::BrowserKeyBytes(c.key, out);
  EXPECT_EQ(taken, !c.bytes.empty());
  std::vector<std::uint8_t> want = {0x55};
  want.insert(want.end(), c.bytes.begin(), c.bytes.end());
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), want);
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
    {"Escape", "Escape", {27}},
    {"Letter", "k", {'k'}},
    {"CapitalLetter", "K", {'K'}},
    {"Digit", "7", {'7'}},
    {"Space", " ", {' '}},
    {"AccentedLetter", "\xC3\xA9", {0x82}},     // e acute
    {"GreekLetter", "\xCE\xB1", {0xE0}},        // alpha
    {"NoSuchCharacter", "\xE2\x82\xAC", {}},    // euro sign
    {"FourByteCharacter", "\xF0\x9F\x98\x80", {}},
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
