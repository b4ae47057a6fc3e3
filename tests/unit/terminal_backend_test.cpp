// The terminal backend's own logic: characters, keys and colours.
#include "console/terminal_backend.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace vt {
namespace {

struct CharCase {
  std::uint8_t cp437;
  char32_t unicode;
  char ascii;
};

TEST(Cp437, KnownCharactersMapBothWays) {
  const CharCase cases[] = {
      {' ', U' ', ' '},        {'A', U'A', 'A'},        {'~', U'~', '~'},
      {0x00, U' ', ' '},       {0xB3, U'\u2502', '|'},  {0xBA, U'\u2551', '|'},
      {0xC4, U'\u2500', '-'},  {0xCD, U'\u2550', '-'},  {0xC9, U'\u2554', '+'},
      {0xBB, U'\u2557', '+'},  {0xC8, U'\u255A', '+'},  {0xBC, U'\u255D', '+'},
      {0xDA, U'\u250C', '+'},  {0xBF, U'\u2510', '+'},  {0xC0, U'\u2514', '+'},
      {0xD9, U'\u2518', '+'},  {0xC5, U'\u253C', '+'},  {0xDB, U'\u2588', '#'},
      {0xB0, U'\u2591', '#'},  {0x82, U'\u00E9', 'e'},  {0x81, U'\u00FC', 'u'},
      {0x9A, U'\u00DC', 'U'},  {0xA4, U'\u00F1', 'n'},  {0xE1, U'\u00DF', 'B'},
      {0xF8, U'\u00B0', 'o'},  {0xE3, U'\u03C0', 'p'},  {0x10, U'\u25BA', '>'},
      {0x11, U'\u25C4', '<'},  {0x18, U'\u2191', '^'},  {0x19, U'\u2193', 'v'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cp437));
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(c.cp437)),
              static_cast<std::uint32_t>(c.unicode));
    EXPECT_EQ(Cp437ToAscii(c.cp437), c.ascii);
    if (c.cp437 >= 0x20) {
      EXPECT_EQ(UnicodeToCp437(c.unicode), c.cp437);
    }
  }
}

TEST(Cp437, UpperHalfIsOneToOneAndPrintable) {
  std::set<char32_t> seen;
  for (int b = 0x80; b <= 0xFF; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(static_cast<std::uint32_t>(u), 0xA0u) << b;
    EXPECT_TRUE(seen.insert(u).second) << "two bytes show as U+" << std::hex
                                          << static_cast<std::uint32_t>(u);
    EXPECT_EQ(UnicodeToCp437(u), b);
    char a = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // no euro sign in the code page
}

TEST(Cp437, AllBoxCharactersFallBackToLineCharacters) {
  for (int b = 0xB3; b <= 0xDA; ++b) {
    char a = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a == '+' || a == '-' || a == '|') << b << " -> " << a;
  }
}

struct KeyCase {
  const char* name;
  TermKey in;
  KeyAction action;
  std::vector<std::uint8_t> bytes;
};

TEST(Keys, TerminalKeysBecomeDosBytes) {
  auto code = [](int c) { return TermKey{true, static_cast<std::uint32_t>(c)}; };
  auto chr = [](std::uint32_t c) { return TermKey{false, c}; };
  const KeyCase cases[] = {
      {"Up", code(KEY_UP), KeyAction::Bytes, {0, 72}},
      {"Down", code(KEY_DOWN), KeyAction::Bytes, {0, 80}},
      {"Left", code(KEY_LEFT), KeyAction::Bytes, {0, 75}},
      {"Right", code(KEY_RIGHT), KeyAction::Bytes, {0, 77}},
      {"Home", code(KEY_HOME), KeyAction::Bytes, {0, 71}},
      {"keypad Home", code(KEY_A1), KeyAction::Bytes, {0, 71}},
      {"End", code(KEY_END), KeyAction::Bytes, {0, 79}},
      {"keypad End", code(KEY_C1), KeyAction::Bytes, {0, 79}},
      {"PgUp", code(KEY_PPAGE), KeyAction::Bytes, {0, 73}},
      {"PgDn", code(KEY_NPAGE), KeyAction::Bytes, {0, 81}},
      {"Insert", code(KEY_IC), KeyAction::Bytes, {0, 82}},
      {"Delete", code(KEY_DC), KeyAction::Bytes, {0, 83}},
      {"F1", code(KEY_F(1)), KeyAction::Bytes, {0, 59}},
      {"F5", code(KEY_F(5)), KeyAction::Bytes, {0, 63}},
      {"F10", code(KEY_F(10)), KeyAction::Bytes, {0, 68}},
      {"F11", code(KEY_F(11)), KeyAction::Ignore, {}},
      {"KEY_BACKSPACE", code(KEY_BACKSPACE), KeyAction::Bytes, {8}},
      {"keypad Enter", code(KEY_ENTER), KeyAction::Bytes, {13}},
      {"resize", code(KEY_RESIZE), KeyAction::Resize, {}},
      {"mouse", code(KEY_MOUSE), KeyAction::Ignore, {}},
      {"Return", chr('\r'), KeyAction::Bytes, {13}},
      {"Line feed", chr('\n'), KeyAction::Bytes, {13}},
      {"DEL as backspace", chr(127), KeyAction::Bytes, {8}},
      {"Ctrl-H", chr(8), KeyAction::Bytes, {8}},
      {"Escape", chr(27), KeyAction::Bytes, {27}},
      {"Tab", chr(9), KeyAction::Bytes, {9}},
      {"letter", chr('k'), KeyAction::Bytes, {'k'}},
      {"Ctrl-X", chr(24), KeyAction::Bytes, {24}},
      {"Ctrl-C", chr(3), KeyAction::Interrupt, {}},
      {"Ctrl-@ would fake an extended key", chr(0), KeyAction::Ignore, {}},
      {"e acute", chr(0xE9), KeyAction::Bytes, {0x82}},
      {"no CP437 form", chr(0x4E00), KeyAction::Ignore, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::deque<std::uint8_t> out{42};  // bytes already waiting stay first
    EXPECT_EQ(TranslateKey(c.in, out), c.action);
    std::vector<std::uint8_t> expected{42};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), expected);
  }
}

struct EscapeCase {
  const char* name;
  std::vector<TermKey> burst;  // what came right after the Escape
  std::vector<std::uint8_t> bytes;
  std::size_t read;            // keys of the burst taken (the rest stay)
  std::optional<TermKey> leftOver;
};

TEST(Keys, EscapeBurstsAreOneKey) {
  auto code = [](int c) { return TermKey{true, static_cast<std::uint32_t>(c)}; };
  auto chr = [](std::uint32_t c) { return TermKey{false, c}; };
  auto text = [&chr](const char* s) {
    std::vector<TermKey> v;
    for (; *s; ++s) v.push_back(chr(static_cast<unsigned char>(*s)));
    return v;
  };
  const EscapeCase cases[] = {
      {"Escape alone", {}, {27}, 0, std::nullopt},
      {"Alt-x", text("x"), {0, 45}, 1, std::nullopt},
      {"Alt-Q", text("Q"), {0, 16}, 1, std::nullopt},
      {"Alt-a then a letter typed", text("ab"), {0, 30}, 1, std::nullopt},
      {"Alt-m", text("m"), {0, 50}, 1, std::nullopt},
      {"Alt-1", text("1"), {0, 120}, 1, std::nullopt},
      {"Alt-0", text("0"), {0, 129}, 1, std::nullopt},
      {"Alt-comma", text(","), {0, kUnknownScan}, 1, std::nullopt},
      {"unknown CSI key", text("[99~k"), {0, kUnknownScan}, 4, std::nullopt},
      {"CSI with parameters", text("[1;5Qk"), {0, kUnknownScan}, 5, std::nullopt},
      {"Linux console F1", text("[[Ak"), {0, kUnknownScan}, 3, std::nullopt},
      {"SS3 key", text("Ozk"), {0, kUnknownScan}, 2, std::nullopt},
      {"Alt-[ alone", text("["), {0, kUnknownScan}, 1, std::nullopt},
      {"Alt with a known key", {code(KEY_UP)}, {0, kUnknownScan}, 1, std::nullopt},
      {"Escape then resize", {code(KEY_RESIZE)}, {27}, 1, code(KEY_RESIZE)},
      {"Escape then Ctrl-C", {chr(3)}, {27}, 1, chr(3)},
      {"Escape twice", {chr(27), chr('x')}, {27}, 1, chr(27)},
      {"Escape then Enter", {chr('\r')}, {27}, 1, chr('\r')},
      {"sequence cut by Enter", {chr('['), chr('1'), chr('\r')},
       {0, kUnknownScan}, 3, chr('\r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t at = 0;
    auto next = [&]() -> std::optional<TermKey> {
      if (at >= c.burst.size()) return std::nullopt;
      return c.burst[at++];
    };
    std::deque<std::uint8_t> out{42};
    std::optional<TermKey> leftOver;
    EXPECT_EQ(TranslateEscape(next, out, leftOver), KeyAction::Bytes);
    std::vector<std::uint8_t> expected{42};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), expected);
    EXPECT_EQ(at, c.read);
    ASSERT_EQ(leftOver.has_value(), c.leftOver.has_value());
    if (leftOver) {
      EXPECT_EQ(leftOver->isKeyCode, c.leftOver->isKeyCode);
      EXPECT_EQ(leftOver->value, c.leftOver->value);
    }
  }
}

TEST(Keys, EscapeDelayComesFromTheEnvironmentWhenValid) {
  const struct {
    const char* env;
    int ms;
  } cases[] = {{nullptr, 25}, {"", 25},  {"0", 0},     {"100", 100},
               {"7x", 25},    {"-5", 25}, {"99999999", 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    EXPECT_EQ(EscapeDelay(c.env), c.ms);
  }
}

TEST(Colours, DosColoursMapToCursesColours) {
  const int expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(CursesColour(i), expected[i]) << i;
}

TEST(Colours, SixteenColourTerminalUsesBrightColours) {
  ColourCaps caps{true, 256};
  // Yellow on black (the title), white on blue (a bar), light grey on black.
  EXPECT_EQ(StyleFor(0x0E, caps), (CellStyle{COLOR_YELLOW + 8, COLOR_BLACK, 15, false, false, false}));
  EXPECT_EQ(StyleFor(0x1F, caps), (CellStyle{COLOR_WHITE + 8, COLOR_BLUE, 32, false, false, false}));
  EXPECT_EQ(StyleFor(0x07, caps), (CellStyle{COLOR_WHITE, COLOR_BLACK, 8, false, false, false}));
  EXPECT_TRUE(StyleFor(0x8C, caps).blink);
}

TEST(Colours, EightColourTerminalMakesBrightForegroundsBold) {
  ColourCaps caps{true, 8};
  CellStyle s = StyleFor(0x0E, caps);
  EXPECT_EQ(s.fg, COLOR_YELLOW);
  EXPECT_TRUE(s.bold);
  s = StyleFor(0x06, caps);  // brown: same colour, not bold
  EXPECT_EQ(s.fg, COLOR_YELLOW);
  EXPECT_FALSE(s.bold);
  EXPECT_EQ(StyleFor(0x0E, caps).pair, StyleFor(0x06, caps).pair);
}

TEST(Colours, EveryAttributeGetsItsOwnPairWithinTheCount) {
  for (int colours : {8, 16, 256}) {
    ColourCaps caps{true, colours};
    const int limit = PairsNeeded(caps);
    std::set<std::pair<int, int>> colourOf;
    std::set<int> pairs;
    for (int a = 0; a < 128; ++a) {
      CellStyle s = StyleFor(static_cast<std::uint8_t>(a), caps);
      ASSERT_GE(s.pair, 1);
      ASSERT_LE(s.pair, limit);
      pairs.insert(s.pair);
      // One pair never stands for two colour combinations.
      colourOf.insert({s.pair, s.fg * 1000 + s.bg});
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), limit) << colours;
    EXPECT_EQ(colourOf.size(), pairs.size()) << colours;
  }
}

TEST(Colours, WithoutColourOnlyBarsAreReversed) {
  ColourCaps caps{false, 0};
  EXPECT_EQ(PairsNeeded(caps), 0);
  for (int a = 0; a < 256; ++a) {
    CellStyle s = StyleFor(static_cast<std::uint8_t>(a), caps);
    const bool background = ((a >> 4) & 7) != 0;
    EXPECT_EQ(s.reverse, background) << a;
    EXPECT_EQ(s.pair, 0);
    EXPECT_FALSE(s.bold);
  }
}

TEST(Size, NoticeNamesWhatIsNeededAndWhatThereIs) {
  std::string n = SizeNotice(80, 25, 60, 20);
  EXPECT_NE(n.find("80 columns and 25 rows"), std::string::npos) << n;
  EXPECT_NE(n.find("60 columns and 20 rows"), std::string::npos) << n;
  EXPECT_EQ(RowsNeeded(25), 25);
  EXPECT_EQ(RowsNeeded(50), 25);  // the sheet shows as many rows as fit
}

}  // namespace
}  // namespace vt
