// The terminal backend's own logic: characters, keys and colours.
#include "terminal/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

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

// The key strings of real terminal descriptions, read as the backend reads
// them, decode to the keys they name, each as one whole key.
TEST(Keys, TerminalDescriptionsKeysDecodeWhole) {
  struct Expected {
    const char* capability;
    Key key;
  };
  const Expected named[] = {
      {"kcuu1", keys::Up},     {"kcud1", keys::Down},   {"kcub1", keys::Left},
      {"kcuf1", keys::Right},  {"khome", keys::Home},   {"kend", keys::End},
      {"kpp", keys::PgUp},     {"knp", keys::PgDn},     {"kich1", keys::Insert},
      {"kdch1", keys::Delete}, {"kbs", keys::Backspace}, {"kf1", keys::F(1)},
      {"kf10", keys::F(10)},   {"kf11", keys::Unknown},
  };
  for (const char* term : {"xterm", "xterm-256color", "tmux-256color", "screen", "linux",
                           "vt100", "rxvt"}) {
    SCOPED_TRACE(term);
    int err = 0;
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (setupterm(const_cast<char*>(term), fd, &err) != OK) {
      close(fd);
      continue;  // not installed here
    }
    auto lookup = [](const char* cap) -> const char* {
      const char* s = tigetstr(const_cast<char*>(cap));
      return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
    };
    const std::vector<KeyString> table = TerminalKeyStrings(lookup);
    int found = 0;
    for (const auto& n : named) {
      const char* s = lookup(n.capability);
      if (s == nullptr) continue;
      ++found;
      SCOPED_TRACE(n.capability);
      KeyDecoder d(table);
      d.feed(s);
      const std::optional<Key> k = d.take();
      ASSERT_TRUE(k.has_value());
      EXPECT_EQ(*k, n.key) << "got " << int(k->code);
      EXPECT_FALSE(d.take().has_value()) << "typed more than one key";
    }
    EXPECT_GE(found, 5);
    del_curterm(cur_term);
    close(fd);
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
