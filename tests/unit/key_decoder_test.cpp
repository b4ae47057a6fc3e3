// Terminal bytes to keys: whole and split sequences, characters of every
// length, bytes that decode to nothing, and the escape-sequence time-out.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "terminal_keys.h"

namespace vt {
namespace {

// Feeds bytes to a KeyDecoder and compares the keys it gives back. Bytes go in through feed,
// finished keys come out through take until it is empty, waiting tells whether an unfinished
// escape sequence is held, and expire settles it when no more bytes come. One table of cases is
// run both whole and cut into pieces, so a key must not depend on how the reads fall. The last
// test covers DeliverKey, which passes keys on as bytes.
std::vector<KeyString> Table() {
  std::vector<KeyString> t = vgtest::TerminalKeys();
  t.push_back({"", keys::Up});  // an empty string is no key
  return t;
}

// Takes only finished keys. The bytes of an unfinished one stay in the decoder, so a test can
// drain, feed the rest and drain again.
std::vector<Key> Drain(KeyDecoder& d) {
  std::vector<Key> out;
  while (auto k = d.take()) out.push_back(*k);
  return out;
}

// Keys are compared as text so that a failure can be read. The prefix matters: Up and the letter H
// share the code 72 and differ only as "ext 72; " and "chr 72; ".
std::string Show(const std::vector<Key>& ks) {
  std::string s;
  for (Key k : ks) s += (k.extended ? "ext " : "chr ") + std::to_string(k.code) + "; ";
  return s;
}

struct Case {
  const char* name;
  // A std::string rather than a pointer, because one case is a single zero byte.
  std::string bytes;
  std::vector<Key> keys;
};

// The cases also fix how the decoder recovers. An unknown sequence is swallowed whole, so
// "\x1b[99~k" gives Unknown and k, not stray digits. A control byte that cuts a sequence short
// still counts as a key, as in "\x1b[1\r", which gives Unknown and Enter.
const std::vector<Case>& Cases() {
  // Some literals are split, as in "\x1b" "1", because a hex escape takes in all hex digits that
  // follow; joined, the digit would become part of the escape.
  static const std::vector<Case> cases = {
      {"letter", "k", {keys::Char('k')}},
      {"Return is Enter", "\r", {keys::Enter}},
      {"Ctrl-J is a key of its own", "\n", {keys::Char(10)}},
      {"DEL from the table", "\x7f", {keys::Backspace}},
      {"Ctrl-H", "\x08", {keys::Backspace}},
      {"Tab", "\t", {keys::Tab}},
      {"Ctrl-X", "\x18", {keys::Char(24)}},
      {"Ctrl-C", "\x03", {keys::CtrlC}},
      {"byte 0 would fake an extended key", std::string(1, '\0'), {keys::Unknown}},
      {"tilde", "~", {keys::Char('~')}},
      {"Up", "\x1bOA", {keys::Up}},
      {"PgDn", "\x1b[6~", {keys::PgDn}},
      {"Delete", "\x1b[3~", {keys::Delete}},
      {"F1", "\x1bOP", {keys::F(1)}},
      {"F5", "\x1b[15~", {keys::F(5)}},
      {"keypad Enter", "\x1bOM", {keys::Enter}},
      {"a known key the program does not use", "\x1b[1;2P", {keys::Unknown}},
      {"two keys in one read", "\x1bOAk", {keys::Up, keys::Char('k')}},
      {"modified arrow not in the table", "\x1b[1;5Ak", {keys::Unknown, keys::Char('k')}},
      {"unknown control sequence", "\x1b[99~k", {keys::Unknown, keys::Char('k')}},
      {"Linux console F1", "\x1b[[Ak", {keys::Unknown, keys::Char('k')}},
      {"unknown SS3 key", "\x1bOzk", {keys::Unknown, keys::Char('k')}},
      {"Alt-x", "\x1bx", {keys::Ext(45)}},
      {"Alt-Q", "\x1bQ", {keys::Ext(16)}},
      {"Alt-m", "\x1bm", {keys::Ext(50)}},
      {"Alt-1", "\x1b" "1", {keys::Ext(120)}},
      {"Alt-0", "\x1b" "0", {keys::Ext(129)}},
      {"Alt-comma", "\x1b,", {keys::Unknown}},
      {"Alt-a then a letter", "\x1b" "ab", {keys::Ext(30), keys::Char('b')}},
      {"Escape then Enter", "\x1b\r", {keys::Escape, keys::Enter}},
      {"Escape then Ctrl-C", "\x1b\x03", {keys::Escape, keys::CtrlC}},
      {"Escape twice then Alt-x", "\x1b\x1bx", {keys::Escape, keys::Ext(45)}},
      {"sequence cut by Enter", "\x1b[1\r", {keys::Unknown, keys::Enter}},
      {"e acute", "\xc3\xa9", {keys::Char(0x82)}},
      {"u umlaut then a letter", "\xc3\xbcx", {keys::Char(0x81), keys::Char('x')}},
      {"box character", "\xe2\x94\x80", {keys::Char(0xC4)}},
      {"euro sign has no code page form", "\xe2\x82\xac", {keys::Unknown}},
      {"CJK character", "\xe4\xb8\x80", {keys::Unknown}},
      {"four-byte character", "\xf0\x9f\x98\x80", {keys::Unknown}},
      {"lone 0xff (meta bit)", "\xff", {keys::Unknown}},
      {"lone continuation byte", "\xa9", {keys::Unknown}},
      {"character cut by a letter", "\xc3" "A", {keys::Unknown, keys::Char('A')}},
      {"character cut by Escape", "\xc3\x1bOA", {keys::Unknown, keys::Up}},
      {"overlong slash", "\xc0\xaf", {keys::Unknown, keys::Unknown}},
      {"overlong three bytes", "\xe0\x80\xaf", {keys::Unknown}},
      {"surrogate", "\xed\xa0\x80", {keys::Unknown}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {keys::Unknown}},
      {"Alt with e acute", "\x1b\xc3\xa9" "k", {keys::Unknown, keys::Char('k')}},
  };
  return cases;
}

TEST(KeyDecoder, BytesBecomeKeys) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new decoder for each case keeps bytes left by one from changing the next.
    KeyDecoder d(Table());
    d.feed(c.bytes);
    EXPECT_EQ(Show(Drain(d)), Show(c.keys));
    // Each case ends on a finished key, so none of them may depend on the time-out.
    EXPECT_FALSE(d.waiting());
  }
}

TEST(KeyDecoder, ReadsOfAnySizeGiveTheSameKeys) {
  // Every way of cutting the bytes into two reads, and one byte a read.
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Both parts are non-empty: the three bytes of Up are cut after 1 and after 2, and a one-byte
    // case is not cut at all.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d(Table());
      d.feed(c.bytes.substr(0, cut));
      // Keys finished by the first read are kept, so that the two halves together must equal the
      // whole list. A cut after "\x1b" must not yield Escape here, since no time-out has been
      // signalled.
      std::vector<Key> got = Drain(d);
      d.feed(c.bytes.substr(cut));
      for (Key k : Drain(d)) got.push_back(k);
      EXPECT_EQ(Show(got), Show(c.keys)) << "cut after " << cut;
    }
    KeyDecoder d(Table());
    std::vector<Key> got;
    for (char b : c.bytes) {
      // The cast picks the one-byte form of feed and keeps bytes above 0x7F from turning negative
      // where char is signed.
      d.feed(static_cast<std::uint8_t>(b));
      for (Key k : Drain(d)) got.push_back(k);
    }
    EXPECT_EQ(Show(got), Show(c.keys));
  }
}

TEST(KeyDecoder, SplitKeyArrivesWhenItsLastByteDoes) {
  const Case split[] = {
      {"Up", "\x1bOA", {keys::Up}},
      {"PgDn", "\x1b[6~", {keys::PgDn}},
      {"e acute", "\xc3\xa9", {keys::Char(0x82)}},
      {"euro sign", "\xe2\x82\xac", {keys::Unknown}},
  };
  for (const auto& c : split) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(Table());
    // Stops before the last byte, which is fed on its own below; until then take must give
    // nothing.
    for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      d.feed(static_cast<std::uint8_t>(c.bytes[i]));
      EXPECT_FALSE(d.take().has_value()) << "after byte " << i;
    }
    d.feed(static_cast<std::uint8_t>(c.bytes.back()));
    EXPECT_EQ(Show(Drain(d)), Show(c.keys));
  }
}

TEST(KeyDecoder, EscapeSequencesWaitForTheTimeOutCharactersDoNot) {
  // An Escape byte may be the Escape key or the start of a sequence, and only time can tell. Half
  // a character has no such second meaning, so it is held without a time-out. "\x1b\xc3" does
  // wait, because it begins with Escape.
  const struct {
    const char* name;
    std::string bytes;
    bool waiting;
    std::vector<Key> afterTimeOut;
  } cases[] = {
      {"Escape alone", "\x1b", true, {keys::Escape}},
      {"Alt-[ alone", "\x1b[", true, {keys::Unknown}},
      {"the start of Up", "\x1bO", true, {keys::Unknown}},
      {"parameters without their final", "\x1b[1;5", true, {keys::Unknown}},
      {"Alt with half a character", "\x1b\xc3", true, {keys::Unknown}},
      {"half a character", "\xc3", false, {}},
      {"two thirds of the euro sign", "\xe2\x82", false, {}},
      {"nothing", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(Table());
    d.feed(c.bytes);
    EXPECT_FALSE(d.take().has_value());
    EXPECT_EQ(d.waiting(), c.waiting);
    // Half characters are not expired, so their bytes are still held when the next sequence
    // arrives.
    if (c.waiting) d.expire();
    EXPECT_EQ(Show(Drain(d)), Show(c.afterTimeOut));
    EXPECT_FALSE(d.waiting());
    // The decoder reads on as before.
    d.feed("\x1bOA");
    // A held half character is cut off by the new Escape and comes out as Unknown ahead of Up.
    // After a time-out, or with no input, nothing is left over and Up comes alone.
    if (!c.waiting && !c.bytes.empty()) {
      EXPECT_EQ(Show(Drain(d)), Show({keys::Unknown, keys::Up}));
    } else {
      EXPECT_EQ(Show(Drain(d)), Show({keys::Up}));
    }
  }
}

TEST(KeyDecoder, SingleByteLocaleUsesItsCharset) {
  // Latin-1: every byte is the character of the same number.
  KeyDecoder latin1({}, [](std::uint8_t b) -> std::optional<char32_t> { return b; });
  // In UTF-8 these bytes would form one character; here each is a character of its own. Only the
  // first, e acute, has a code page form.
  latin1.feed("\xe9\xa4\x80");
  EXPECT_EQ(Show(Drain(latin1)), Show({keys::Char(0x82), keys::Unknown, keys::Unknown}));
  // The C locale: bytes above 0x7F stand for nothing.
  KeyDecoder ascii({}, [](std::uint8_t) -> std::optional<char32_t> { return std::nullopt; });
  // The plain letter comes through although this function gives nothing for any byte, so ASCII
  // does not depend on it.
  ascii.feed("\xc3\xa9" "a");
  EXPECT_EQ(Show(Drain(ascii)), Show({keys::Unknown, keys::Unknown, keys::Char('a')}));
}

TEST(DeliverKey, GivesDosBytesStopsOnCtrlCAndDropsKeysWhileHidden) {
  KeyDecoder d(Table());
  // The 42 stands for a byte already queued: keys must be added after it, not replace it.
  std::deque<std::uint8_t> out{42};
  d.feed("a\x1bOA");
  // Each call delivers one key, and false means that none was left.
  EXPECT_TRUE(DeliverKey(d, true, out));
  EXPECT_TRUE(DeliverKey(d, true, out));
  EXPECT_FALSE(DeliverKey(d, true, out));
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()),
            (std::vector<std::uint8_t>{42, 'a', 0, 72}));

  d.feed("\x1bOB\r");
  EXPECT_FALSE(DeliverKey(d, false, out));  // the screen is hidden
  EXPECT_EQ(out.size(), 4u);
  // Enter stands before Ctrl-C, so this single call must drop the one and go on to the other;
  // hidden keys must not hold up an interrupt.
  d.feed("\r\x03");
  try {
    DeliverKey(d, false, out);
    ADD_FAILURE() << "Ctrl-C did not end the run";
  } catch (const Interrupted& e) {
    EXPECT_EQ(e.status, 130);
  }
  // Neither the dropped Enter nor Ctrl-C itself has left a byte in the queue.
  EXPECT_EQ(out.size(), 4u);
}

}  // namespace
}  // namespace vt
