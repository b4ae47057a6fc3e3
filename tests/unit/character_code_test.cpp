// The character code: what goes in comes out, any damage is refused, a
// newer format is told apart, and batch characters are made again from the
// codes of their JSON lines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch/batch.h"
#include "app/data/data_fingerprint.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/character_json.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "case_names.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"
#include "made_characters.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the codes that stand for a whole character: the seed, the day, the game data's
// fingerprint, the slow build flag and the keys answered, ended by a four-character checksum. The
// first tests work on codes alone, reading back what was written, damaging it and pinning stored
// texts. The later ones run the generator: a batch character's answers are logged, turned into a
// code and replayed with the code's seed, and the filed page and JSON line must equal the first
// ones. Key bytes are raw, an extended key being a 0 followed by its scan code, which Ext()
// builds.
Bytes Ext(std::uint8_t scan, int n = 1) {
  Bytes b;
  while (n-- > 0) {
    b.push_back(0);
    b.push_back(scan);
  }
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The answers of a batch character as key bytes, and their code.
Bytes AnswerBytes(const vg::KeyLog& keys) {
  Bytes b;
  keys.answers().appendBytes(b);
  return b;
}
// Codes the log's answers directly, without going through key bytes; BatchCodes checks that both
// ways give the same text.
std::string CodeOf(const vg::CodeHead& head, const vg::KeyLog& keys) {
  std::string code;
  vg::AppendCharacterCode(head, keys.answers(), code);
  return code;
}

struct RoundTrip {
  const char* what;
  vg::CodeHead head;
  Bytes keys;
};

vg::CodeHead Head(std::uint64_t seed, vg::SheetDate day, std::uint32_t data, bool slow = false) {
  vg::CodeHead h;
  h.seed = seed;
  h.day = day;
  h.data = data;
  h.slowBuild = slow;
  return h;
}
// The same for dice from a table.
vg::CodeHead TableHead(std::uint64_t seed, std::string player, std::uint32_t mark) {
  vg::CodeHead h = Head(seed, {5, 4, 2027}, 77);
  h.table = vg::TableOrigin{std::move(player), mark};
  return h;
}

std::vector<RoundTrip> RoundTrips() {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return {
      {"no keys, seed 0", Head(0, {1, 1, 2000}, 0), {}},
      {"seed 1 and the largest seed", Head(1, {12, 31, 9999}, 0xFFFFFFFFu), Text("x")},
      {"largest seed, slow build", Head(kMax, {2, 29, 2024}, 0x12345678u, true), {13}},
      {"runs of every arrow and Enter",
       Head(7047414, {12, 24, 2026}, 42),
       Join({{13, 13, 13}, Ext(80, 40), Ext(77), Ext(72, 3), Ext(75, 2), {13}})},
      {"typed text with punctuation and repeats",
       Head(99, {6, 1, 2030}, 5),
       Join({Text("o'Neill, J.  ~}"), {13}, Text("12"), {13}, Text("-3"), {13}})},
      {"other bytes and keys",
       Head(5, {3, 9, 2021}, 1),
       Join({{8, 8, 27, 24, 3, 127, 255, 1}, Ext(59), Ext(0xFF, 2), Ext(73), Ext(0), {9}})},
      {"a lone zero byte at the end", Head(5, {3, 9, 2021}, 1), Join({Ext(80), {0}})},
      {"a run longer than any screen", Head(12, {1, 2, 2003}, 3), Ext(80, 4000)},
      {"a table's dice", TableHead(kMax, " Pat  O'Hara", 0xDEADBEEFu), Join({Text("x"), {13}})},
      {"a table's dice, the longest name",
       TableHead(1, "abcdefghijklmnopqrstuvwxy}", 0), {13}},
  };
}

// gtest finds this by its parameter type and uses it to print a failing case; without it the
// message would show the struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.what; }

class CodeRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CodeRoundTrip, ReadsBackWhatWasMade) {
  const RoundTrip& c = GetParam();
  const std::string code = vg::MakeCharacterCode(c.head, c.keys);
  EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789-_"),
            std::string::npos)
      << code;
  vg::CodeContent read;
  ASSERT_EQ(vg::ReadCharacterCode(" " + code + "\n", read), vg::CodeFault::None) << code;
  EXPECT_EQ(read.seed, c.head.seed);
  EXPECT_EQ(read.day.year, c.head.day.year);
  EXPECT_EQ(read.day.month, c.head.day.month);
  EXPECT_EQ(read.day.day, c.head.day.day);
  EXPECT_EQ(read.data, c.head.data);
  EXPECT_EQ(read.slowBuild, c.head.slowBuild);
  EXPECT_EQ(read.table, c.head.table);
  EXPECT_EQ(read.keys, c.keys);
  // Only a table's code is of the newer format: every other is as it was.
  EXPECT_EQ(code[0], c.head.table ? 'C' : 'B');
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeRoundTrip, testing::ValuesIn(RoundTrips()),
                         vgtest::ByWhat());

const std::string& SampleCode() {
  static const std::string code = vg::MakeCharacterCode(
      Head(7047414, {12, 24, 2026}, 0xCAFEF00Du),
      Join({{13, 13}, Ext(80, 3), {13}, Ext(77), Text("qy"), Text("Kim Ode"), {13}}));
  return code;
}

// The code with its last four characters made afresh for what is before them.
std::string Checksummed(std::string body) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // 24 bits of the CRC-32 of the text itself fill exactly four characters of 6 bits, highest bits
  // first, so i = 3 takes bits 18 to 23.
  const std::uint32_t sum = vg::Crc32(body) & 0xFFFFFFu;
  for (int i = 3; i >= 0; --i) body += kAlphabet[(sum >> (6 * i)) & 63u];
  return body;
}

TEST(CharacterCode, EveryChangedCharacterIsRefusedAsDamaged) {
  const std::string& code = SampleCode();
  for (std::size_t i = 0; i < code.size(); ++i) {
    for (char other : {'A', 'z', '-', '9'}) {
      if (code[i] == other) continue;
      std::string changed = code;
      changed[i] = other;
      vg::CodeContent read;
      // At i = 0 the change hits the character that carries the format, yet the answer must be
      // Damaged and not Newer: a misfit checksum outweighs whatever format the text seems to have.
      EXPECT_EQ(vg::ReadCharacterCode(changed, read), vg::CodeFault::Damaged)
          << "character " << i << " made '" << other << "'";
    }
  }
}

TEST(CharacterCode, CutAddedToAndForeignCodesAreDamaged) {
  const std::string& code = SampleCode();
  vg::CodeContent read;
  // substr(0, 4) is no longer than a checksum alone, + lies outside the alphabet, and the blank
  // put in at 10 shows that skipping blanks stops at the ends of a code.
  for (const std::string& bad :
       {std::string(), std::string("    "), code.substr(0, 4), code.substr(0, code.size() - 1),
        code.substr(1), code + "A", code.substr(0, 10) + "+" + code.substr(11),
        code.substr(0, 10) + " " + code.substr(10), std::string("hello world")}) {
    EXPECT_EQ(vg::ReadCharacterCode(bad, read), vg::CodeFault::Damaged) << "'" << bad << "'";
  }
  // A checksum that fits a body of the wrong layout: bits left over, format 0.
  const std::string body = code.substr(0, code.size() - 4);
  EXPECT_EQ(vg::ReadCharacterCode(Checksummed(body + "B"), read), vg::CodeFault::Damaged);
  EXPECT_EQ(vg::ReadCharacterCode(Checksummed("A" + body.substr(1)), read),
            vg::CodeFault::Damaged);
  // The unchanged body passes, so the two refusals above come from the bodies and not from how
  // Checksummed() makes the sum.
  EXPECT_EQ(vg::ReadCharacterCode(Checksummed(body), read), vg::CodeFault::None);
}

// A table's name the name field could not hold (a '~', or none) is damage.
TEST(CharacterCode, ATableNameNoFieldHoldsIsDamaged) {
  for (const char* name : {"Pat~", "", "   "}) {
    const std::string code = vg::MakeCharacterCode(TableHead(3, name, 9), Bytes{13});
    vg::CodeContent read;
    EXPECT_EQ(vg::ReadCharacterCode(code, read), vg::CodeFault::Damaged) << "'" << name << "'";
  }
}

TEST(CharacterCode, ANewerFormatIsToldApartFromDamage) {
  const std::string body = SampleCode().substr(0, SampleCode().size() - 4);
  vg::CodeContent read;
  EXPECT_EQ(vg::ReadCharacterCode(Checksummed("E" + body.substr(1)), read),
            vg::CodeFault::Newer);
  EXPECT_EQ(vg::ReadCharacterCode(Checksummed("_x"), read), vg::CodeFault::Newer);
  EXPECT_NE(vg::CodeFaultText(vg::CodeFault::Newer), vg::CodeFaultText(vg::CodeFault::Damaged));
}

// The code of a run broken off is its finished code's characters behind a
// mark of their own: a finished run's code is as it was, and the reader
// tells the two apart.
TEST(CharacterCode, AnUnfinishedRunIsMarkedAndOtherwiseTheSame) {
  const Bytes keys = Join({{13, 13}, Ext(80, 3), Text("Ki")});
  for (vg::CodeHead head : {Head(7047414, {12, 24, 2026}, 0xCAFEF00Du, true),
                            TableHead(5, "Pat", 0xDEADBEEFu)}) {
    const std::string finished = vg::MakeCharacterCode(head, keys);
    head.unfinished = true;
    const std::string broken = vg::MakeCharacterCode(head, keys);
    EXPECT_EQ(broken[0], 'D');
    EXPECT_EQ(broken, Checksummed("D" + finished.substr(0, finished.size() - 4)));
    vg::CodeContent read;
    ASSERT_EQ(vg::ReadCharacterCode(broken, read), vg::CodeFault::None) << broken;
    EXPECT_TRUE(read.unfinished);
    EXPECT_EQ(read.seed, head.seed);
    EXPECT_EQ(read.slowBuild, head.slowBuild);
    EXPECT_EQ(read.table, head.table);
    EXPECT_EQ(read.keys, keys);
    ASSERT_EQ(vg::ReadCharacterCode(finished, read), vg::CodeFault::None);
    EXPECT_FALSE(read.unfinished);
  }
}

// A code's characters bit by bit as the layout has them, whatever they
// hold, and its checksum made by the code's own helper: codes no run makes.
class Layout {
 public:
  // The head up to the keys: format 1 (after the formats `before` it), a
  // seed of `seedBits` bits all ones (1 for one bit), the day, data 0.
  explicit Layout(vg::SheetDate day = {12, 25, 2026}, int seedBits = 1,
                  std::initializer_list<unsigned> before = {}) {
    for (unsigned f : before) put(f, 6);
    put(1, 6).put(0, 1).put(static_cast<unsigned>(seedBits), 7);
    for (int i = 1; i < seedBits; ++i) put(1, 1);
    put(static_cast<unsigned>(day.year), 14);
    put(static_cast<unsigned>(day.month), 4).put(static_cast<unsigned>(day.day), 5).put(0, 32);
  }
  Layout& put(std::uint64_t value, int bits) {
    for (int i = bits; i-- > 0;) bits_.push_back(((value >> i) & 1u) != 0);
    return *this;
  }
  Layout& gamma(std::uint64_t n) {
    const int width = std::bit_width(n);
    return put(0, width - 1).put(n, width);
  }
  std::string code() const {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string body;
    for (std::size_t at = 0; at < bits_.size(); at += 6) {
      unsigned v = 0;
      for (std::size_t i = at; i < at + 6; ++i) v = (v << 1) | (i < bits_.size() && bits_[i]);
      body += kAlphabet[v];
    }
    vg::AppendCodeChecksum(body);
    return body;
  }

 private:
  std::vector<bool> bits_;
};

// The code the writer makes of runs of keys (a run of any length costs no
// memory): (key, extended, times).
struct KeyRun {
  std::uint8_t key;
  bool extended;
  std::uint32_t times;
};
std::string Written(vg::SheetDate day, std::initializer_list<KeyRun> runs) {
  vg::KeyRuns keys;
  for (const KeyRun& r : runs) keys.add(r.key, r.extended, r.times);
  std::string code;
  vg::AppendCharacterCode(Head(1, day, 0), keys, code);
  return code;
}
std::string Written(std::initializer_list<KeyRun> runs) { return Written({12, 25, 2026}, runs); }

constexpr KeyRun kEnter{13, false, 1};
constexpr KeyRun Downs(std::uint32_t n) { return {80, true, n}; }
constexpr KeyRun Enters(std::uint32_t n) { return {13, false, n}; }
constexpr std::uint32_t kMost = vg::MOSTCODEKEYS;
constexpr std::uint32_t k2To22 = std::uint32_t{1} << 22;

struct Hostile {
  const char* what;
  std::string code;
  vg::CodeFault fault;  // None: taken, at its field's bound
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.what; }

std::vector<Hostile> HostileCodes() {
  using F = vg::CodeFault;
  const std::string text(kMost, 'a');
  return {
      // The keys, each run's count and all of them together.
      {"Up (2^22 - 1) times then Enter 2^62 times",
       Layout().gamma(3).put(0b100, 3).gamma(k2To22 - 1).put(0b101, 3)
           .gamma(std::uint64_t{1} << 62).code(),
       F::Damaged},
      {"Enter 2^22 times", Written({Enters(k2To22)}), F::Damaged},
      {"Enter 2^32 - 1 times", Written({Enters(0xFFFFFFFFu)}), F::Damaged},
      {"Enter as many times as a code holds", Written({Enters(kMost)}), F::None},
      {"Enter once more than a code holds", Written({Enters(kMost + 1)}), F::Damaged},
      {"Down as many times as a code holds", Written({Downs(kMost / 2)}), F::None},
      {"Down once more than a code holds", Written({Downs(kMost / 2 + 1)}), F::Damaged},
      {"Enter after the Downs a code holds", Written({Downs(kMost / 2), kEnter}), F::Damaged},
      {"Down after the Enters a code holds", Written({Enters(kMost - 1), Downs(1)}),
       F::Damaged},
      {"a text as long as a code holds", vg::MakeCharacterCode(Head(1, {12, 25, 2026}, 0),
                                                               Text(text)),
       F::None},
      {"a text one longer than a code holds",
       vg::MakeCharacterCode(Head(1, {12, 25, 2026}, 0), Text(text + "a")), F::Damaged},
      {"a text's length of 2^40", Layout().gamma(2).put(0b1101, 4).gamma(std::uint64_t{1} << 40)
           .code(), F::Damaged},
      {"2^40 runs", Layout().gamma((std::uint64_t{1} << 40) + 1).put(0b101, 3).gamma(1).code(),
       F::Damaged},
      {"2^64 - 1 runs", Layout().gamma(~std::uint64_t{0}).code(), F::Damaged},
      {"more runs than bits are left", Layout().gamma(3).put(0b101, 3).gamma(1).code(),
       F::Damaged},
      // Layouts no run makes of keys it could read.
      {"one key in two runs",
       Layout().gamma(3).put(0b101, 3).gamma(1).put(0b101, 3).gamma(1).code(), F::Damaged},
      {"Enter as any other byte", Layout().gamma(2).put(0b1110, 4).put(13, 8).gamma(1).code(),
       F::Damaged},
      {"a letter as any other byte", Layout().gamma(2).put(0b1110, 4).put('a', 8).gamma(1).code(),
       F::Damaged},
      {"Down as any other extended key",
       Layout().gamma(2).put(0b1111, 4).put(80, 8).gamma(1).code(), F::Damaged},
      {"the layout of a run, as the writer makes it",
       Layout().gamma(2).put(0b101, 3).gamma(2).code(), F::None},
      // The mark of an unfinished run: once, before a finished run's format.
      {"the mark of an unfinished run", Layout({12, 25, 2026}, 1, {3}).gamma(2).put(0b101, 3)
           .gamma(1).code(), F::None},
      {"the mark twice", Layout({12, 25, 2026}, 1, {3, 3}).gamma(2).put(0b101, 3).gamma(1)
           .code(), F::Damaged},
      {"the mark before format 0", Layout({12, 25, 2026}, 1, {3, 0}).gamma(2).put(0b101, 3)
           .gamma(1).code(), F::Damaged},
      {"the mark before a newer format", Layout({12, 25, 2026}, 1, {3, 9}).gamma(2)
           .put(0b101, 3).gamma(1).code(), F::Newer},
      {"the mark alone", Checksummed("D"), F::Damaged},
      {"the mark before a format 1 code", Checksummed("DB"), F::Damaged},
      // The seed.
      {"a seed of 64 bits", vg::MakeCharacterCode(Head(~std::uint64_t{0}, {1, 1, 2000}, 0), {}),
       F::None},
      {"a seed of 65 bits", Layout({12, 25, 2026}, 65).gamma(2).put(0b101, 3).gamma(1).code(),
       F::Damaged},
      {"a seed of 64 bits laid out", Layout({12, 25, 2026}, 64).gamma(2).put(0b101, 3).gamma(1)
           .code(), F::None},
      // The day.
      {"month 15", Written({15, 31, 2027}, {kEnter}), F::Damaged},
      {"month 13", Written({13, 1, 2027}, {kEnter}), F::Damaged},
      {"month 0", Written({0, 1, 2027}, {kEnter}), F::Damaged},
      {"February 30", Written({2, 30, 2027}, {kEnter}), F::Damaged},
      {"April 31", Written({4, 31, 2027}, {kEnter}), F::Damaged},
      {"day 0", Written({1, 0, 2027}, {kEnter}), F::Damaged},
      {"month 0 of year 1", Written({0, 1, 1}, {kEnter}), F::Damaged},
      {"year 16383", Written({12, 31, 16383}, {kEnter}), F::Damaged},
      {"year 10000", Written({12, 31, 10000}, {kEnter}), F::Damaged},
      {"the last day of 9999", Written({12, 31, 9999}, {kEnter}), F::None},
      {"the first day of 1900", Written({1, 1, 1900}, {kEnter}), F::None},
      {"the last day of 1899", Written({12, 31, 1899}, {kEnter}), F::Damaged},
      {"January 31", Written({1, 31, 2027}, {kEnter}), F::None},
      {"February 28 of 2027", Written({2, 28, 2027}, {kEnter}), F::None},
      {"February 29 of 2027, not a leap year", Written({2, 29, 2027}, {kEnter}), F::Damaged},
      {"February 29 of 2028, a leap year", Written({2, 29, 2028}, {kEnter}), F::None},
      {"February 29 of 2100, not a leap year", Written({2, 29, 2100}, {kEnter}), F::Damaged},
      {"February 29 of 2000, a leap year", Written({2, 29, 2000}, {kEnter}), F::None},
  };
}

class HostileCode : public testing::TestWithParam<Hostile> {};

// Every code here has a right checksum: the reader refuses those that no
// run makes, and takes those at the bounds.
TEST_P(HostileCode, IsRefusedUnlessARunCouldMakeIt) {
  const Hostile& c = GetParam();
  vg::CodeContent read;
  read.seed = 99;
  const vg::CodeFault fault = vg::ReadCharacterCode(c.code, read);
  EXPECT_EQ(fault, c.fault) << c.code;
  if (fault != vg::CodeFault::None) {
    EXPECT_EQ(read.seed, 99u);  // nothing read into it
  } else {
    EXPECT_LE(read.keys.size(), vg::MOSTCODEKEYS);
    EXPECT_EQ(vg::MakeCharacterCode(read, read.keys), c.code);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, HostileCode, testing::ValuesIn(HostileCodes()),
                         vgtest::ByWhat());

// Codes filed by batches of an earlier build (format 1): read, and made
// again from what they hold, they are the same text.
struct SavedCode {
  const char* what;
  const char* code;
  std::uint64_t seed;
  vg::SheetDate day;
};

// Round trips alone would still pass if writer and reader changed together; these stored texts
// would not, which keeps codes already on file readable.
class SavedCodes : public testing::TestWithParam<SavedCode> {};

TEST_P(SavedCodes, ReadAndMadeAgainTheSame) {
  const SavedCode& c = GetParam();
  vg::CodeContent read;
  ASSERT_EQ(vg::ReadCharacterCode(c.code, read), vg::CodeFault::None);
  EXPECT_EQ(read.seed, c.seed);
  EXPECT_EQ(read.day.year, c.day.year);
  EXPECT_EQ(read.day.month, c.day.month);
  EXPECT_EQ(read.day.day, c.day.day);
  EXPECT_FALSE(read.slowBuild);
  EXPECT_EQ(vg::MakeCharacterCode(read, read.keys), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Format1, SavedCodes,
    testing::Values(
        SavedCode{"rulebook, seed 1",
                  "BAR-rMrqaLh4NKINIEZYdxMvVx8mzZsK4VgPnBTgMGGerj5sFMB-9XHzYOYKerj5q0VS388qCFy3991gU"
                  "erj5qXiK",
                  1, {12, 25, 2026}},
        SavedCode{"extended, the largest seed, a player's name typed",
                  "BQP_________-P1ZldTRcPBlUacVYOcEMb1cfIHrNhnq4-bAXMBa4BCYRwjDMBi9XHzYDt6uPmwOvVx8h"
                  "r0VL07UE9PEy7Nl6Mg89PLSgo9dPPhlsfw1U",
                  18446744073709551615u, {12, 25, 2026}}),
    vgtest::ByWhat());

struct Checksum {
  const char* what;
  std::string bytes;
  std::uint32_t crc;
};

class Crc32Of : public testing::TestWithParam<Checksum> {};

// The standard CRC-32's check values, whole and in two parts at every cut
// (eight bytes are taken at a time: every length of the rest is met).
TEST_P(Crc32Of, IsTheStandardOneWholeOrInParts) {
  const Checksum& c = GetParam();
  EXPECT_EQ(vg::Crc32(c.bytes), c.crc);
  const std::string_view bytes = c.bytes;
  // The second argument is the sum so far, and 0, the sum of nothing, starts a new one; cut 0 and
  // the full length cover an empty first and an empty last part.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
    EXPECT_EQ(vg::Crc32(bytes.substr(cut), vg::Crc32(bytes.substr(0, cut))), c.crc) << cut;
}

// The last case gives its length because a zero byte sits third: built from the bare literal, the
// string would stop after two bytes. Bytes above 127 catch a char taken as negative.
INSTANTIATE_TEST_SUITE_P(
    Checks, Crc32Of,
    testing::Values(Checksum{"nothing", "", 0},
                    Checksum{"one letter", "a", 0xE8B7BE43u},
                    Checksum{"the digits 1 to 9", "123456789", 0xCBF43926u},
                    Checksum{"a pangram", "The quick brown fox jumps over the lazy dog",
                             0x414FA339u},
                    Checksum{"bytes above 127", std::string("\xFF\x80\x00\x7F\xFE", 5),
                             0x13BD3C88u}),
    vgtest::ByWhat());

TEST(DataFingerprint, ChangesWithAnyByteOfAnyFile) {
  vgtest::TempDir dir;
  const std::string shipped = VORTEL_GAME_DATA;
  for (std::string_view name : {"SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
                                "LANGS.DAT", "CLNYLIST.DAT", "EARTHNAT.DAT"})
    dir.put(name, vgtest::ReadBytes(std::filesystem::path(shipped) / name));
  const std::uint32_t same = vg::DataFingerprint(dir.dir().string());
  // A copy in another directory must give the shipped sum, so the path plays no part in it.
  EXPECT_EQ(same, vg::DataFingerprint(shipped));
  EXPECT_EQ(same, vg::LoadGameData(shipped)->fingerprint);
  std::string nations = vgtest::ReadBytes(dir.dir() / "EARTHNAT.DAT");
  // One bit in the last byte of the last file listed: a fingerprint that stopped short of the end
  // would miss it.
  nations.back() = static_cast<char>(nations.back() ^ 1);
  dir.put("EARTHNAT.DAT", nations);
  EXPECT_NE(vg::DataFingerprint(dir.dir().string()), same);
}

// Batch characters of both editions: the code in each JSON line makes the
// page and the line again, byte for byte.
struct BatchKind {
  const char* what;
  int edition;
  const char* buildWord;
};

class BatchCodes : public testing::TestWithParam<BatchKind> {};

TEST_P(BatchCodes, EachLinesCodeMakesItsRecordAgain) {
  const BatchKind& kind = GetParam();
  vgtest::TempDir dir;
  // The build word is shared state that outlives this test, hence its setting here, around each
  // replay and once more at the end.
  vt::SetBuildWord(kind.buildWord);
  vgtest::BatchCharacters batch(kind.edition);
  const vg::BatchData* data = &batch.data();
  const vg::SheetDate day{5, 17, 2031};
  vg::KeyLog keys;
  for (std::uint64_t seed = 100; seed < 125; ++seed) {
    const vg::Character* ch = &batch.make(seed, &keys);
    vg::CodeHead head;
    head.seed = seed;
    head.day = day;
    head.data = data->game->fingerprint;
    // string_view compares the letters; two plain char pointers would compare addresses.
    head.slowBuild = std::string_view(kind.buildWord) == "SLOW";
    vg::RunFacts facts;
    facts.date = day;
    facts.edition = kind.edition;
    facts.seed = seed;
    facts.version = "1.3";
    facts.code = CodeOf(head, keys);
    EXPECT_EQ(*facts.code, vg::MakeCharacterCode(head, AnswerBytes(keys)));
    vt::Screen page;
    vg::MakeSheet(page, ch->traits, ch->skills, ch->langs, day);
    const std::string line = vg::CharacterJsonLine(*ch, facts);

    vg::CodeContent content;
    ASSERT_EQ(vg::ReadCharacterCode(*facts.code, content), vg::CodeFault::None);
    const vg::Outputs out{dir.path("again.txt"), dir.path("again.jsonl")};
    // Each seed's files are compared whole, so those of the seed before must be gone first.
    std::filesystem::remove(out.pageFile);
    std::filesystem::remove(out.jsonFile);
    // Set to FAST so that a slow character can come out right only if the replay takes the build
    // from the code, not from a word left over from the making.
    vt::SetBuildWord("FAST");
    vg::SeededSource source(content.seed);
    vg::RunFiling filing(out, "1.3", &source);
    auto again = std::make_unique<vg::Character>();
    vg::Replay(content, *data->game, source, filing, *again);
    EXPECT_EQ(vgtest::ReadBytes(out.pageFile), vg::SheetText(page)) << "seed " << seed;
    EXPECT_EQ(vgtest::ReadBytes(out.jsonFile), line) << "seed " << seed;
    vt::SetBuildWord(kind.buildWord);
  }
  vt::SetBuildWord("FAST");
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchCodes,
                         testing::Values(BatchKind{"rulebook", 1, "FAST"},
                                         BatchKind{"extended slow build", 2, "SLOW"}),
                         vgtest::ByWhat());

// A batch character played into the interactive run on a terminal too
// short for the whole sheet, scrolled before going on: its code is the
// batch's, as the scrolling changes nothing on the page.
TEST(CharacterCode, ScrollingTheSheetLeavesTheCodeAsItIs) {
  vgtest::TempDir dir;
  vgtest::BatchCharacters batch(1);
  const vg::BatchData* data = &batch.data();
  const std::uint64_t seed = 31337;
  vg::KeyLog keys;
  batch.make(seed, &keys);
  const vg::SheetDate day{1, 2, 2027};

  vt::ScriptedBackend script;
  script.setSize(80, 30);
  const Bytes answers = AnswerBytes(keys);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::uint8_t b = answers[i];
    // A 0 byte announces an extended key, so the next byte is its scan code and is taken in the
    // same step; feeding the two through byte() would split one key.
    if (b == 0) script.ext(answers[++i]);
    else script.byte(b);
  }
  // Keys beyond the batch's own answers: two PgDn and an Up between Enters. The check that no key
  // remains shows that the run took them.
  script.enter().ext(vt::scan::PgDn, 2).ext(vt::scan::Up).enter().enter();
  vt::Console con(&script);
  vg::SeededSource source(seed);
  vg::Dice runDice(source);
  auto typed = std::make_unique<vg::Character>();
  vg::RunFiling filing(vg::Outputs{dir.path("run.txt"), {}}, "1.3", &source);
  // A fixed day replaces the clock, as the day goes into the code and must equal head.day.
  const vg::RunEnd end =
      vg::Generate(con, runDice, *typed, *data->game, filing, [day] { return day; });
  EXPECT_EQ(script.remaining(), 0u);
  vg::CodeHead head;
  head.seed = seed;
  head.day = day;
  head.data = data->game->fingerprint;
  EXPECT_EQ(end.filed.code, CodeOf(head, keys));
}

// Runs of a player who presses keys that change nothing (arrow keys and
// letters on the edition menu) before the batch's answers: filed through
// the run's filing, each is given a code exactly when the reader takes it.
struct LongRun {
  const char* what;
  Bytes idle;         // keys given to the edition menu before its answer
  long bytesToBound;  // or letters there, as many as make the run's key
                      // bytes this many more than MOSTCODEKEYS (kNoLetters)
  vg::SheetDate day;
  const char* noCode;  // empty: the run gets a code
};

void PrintTo(const LongRun& c, std::ostream* out) { *out << c.what; }

constexpr long kNoLetters = std::numeric_limits<std::int32_t>::min();
constexpr const char* kTooManyKeys = "the run read more keys than a code holds";

class RunOfManyKeys : public testing::TestWithParam<LongRun> {};

TEST_P(RunOfManyKeys, GetsACodeOnlyWhenTheReaderTakesIt) {
  const LongRun& c = GetParam();
  vgtest::TempDir dir;
  vgtest::BatchCharacters batch(1);
  const vg::BatchData* data = &batch.data();
  const std::uint64_t seed = 31337;
  vg::KeyLog keys;
  const vg::Character* ch = &batch.make(seed, &keys);
  vt::Screen page;
  vg::MakeSheet(page, ch->traits, ch->skills, ch->langs, c.day);

  vg::CodeContent batchCode;
  batchCode.seed = seed;
  batchCode.day = {1, 2, 2027};
  batchCode.data = data->game->fingerprint;
  batchCode.keys = AnswerBytes(keys);
  const std::size_t menu = vg::AnswerStarts(batchCode, *data->game).at(0);
  Bytes idle = c.idle;
  if (c.bytesToBound != kNoLetters)
    idle.resize(static_cast<std::size_t>(static_cast<long>(vg::MOSTCODEKEYS) + c.bytesToBound -
                                         static_cast<long>(batchCode.keys.size())),
                'a');
  Bytes answers(batchCode.keys.begin(), batchCode.keys.begin() + static_cast<long>(menu));
  answers.insert(answers.end(), idle.begin(), idle.end());
  answers.insert(answers.end(), batchCode.keys.begin() + static_cast<long>(menu),
                 batchCode.keys.end());

  vt::ScriptedBackend script;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == 0) script.ext(answers[++i]);
    else script.byte(answers[i]);
  }
  script.enter().enter().enter();  // the notice, the sheet, the closing page
  vt::Console con(&script);
  vg::SeededSource source(seed);
  vg::Dice runDice(source);
  auto made = std::make_unique<vg::Character>();
  const vg::Outputs out{dir.path("run.txt"), dir.path("run.jsonl")};
  vg::RunFiling filing(out, "1.3", &source);
  const vg::SheetDate day = c.day;
  const vg::RunEnd end =
      vg::Generate(con, runDice, *made, *data->game, filing, [day] { return day; });
  EXPECT_EQ(script.remaining(), 0u);
  // The keys changed nothing: the batch's page, filed.
  EXPECT_EQ(vgtest::ReadBytes(out.pageFile), vg::SheetText(page));
  const auto line = nlohmann::json::parse(vgtest::ReadBytes(out.jsonFile));
  ASSERT_TRUE(line.contains("code"));
  vg::CodeHead head;
  head.seed = seed;
  head.day = c.day;
  head.data = data->game->fingerprint;
  EXPECT_EQ(vg::CodeRefusalOf(head, answers.size()), c.noCode);
  if (*c.noCode != '\0') {
    EXPECT_EQ(end.filed.code, "");
    EXPECT_EQ(end.filed.noCode, c.noCode);
    EXPECT_EQ(vg::CodeWords(end.filed), std::string("no code: ") + c.noCode);
    EXPECT_TRUE(line["code"].is_null()) << line["code"];
    EXPECT_EQ(line["seed"], seed);
    return;
  }
  // The code the run was given is read, and makes the same record again.
  ASSERT_FALSE(end.filed.code.empty());
  EXPECT_EQ(vg::CodeWords(end.filed), "code " + end.filed.code);
  EXPECT_EQ(line["code"], end.filed.code);
  vg::CodeContent content;
  ASSERT_EQ(vg::ReadCharacterCode(end.filed.code, content), vg::CodeFault::None);
  EXPECT_EQ(content.keys, answers);
  vg::KeptRecord kept;
  vg::SeededSource again(content.seed);
  vg::RunFiling inMemory(kept, "1.3", &again);
  auto remade = std::make_unique<vg::Character>();
  vg::Replay(content, *data->game, again, inMemory, *remade, vt::Cells::NotDrawn);
  EXPECT_EQ(kept.page, vgtest::ReadBytes(out.pageFile));
  EXPECT_EQ(kept.line, vgtest::ReadBytes(out.jsonFile));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunOfManyKeys,
    testing::Values(
        LongRun{"Down 40,000 times", Ext(vt::scan::Down, 40000), kNoLetters, {1, 2, 2027},
                kTooManyKeys},
        LongRun{"as many key bytes as a code holds", {}, 0, {1, 2, 2027}, ""},
        LongRun{"one key byte more than a code holds", {}, 1, {1, 2, 2027}, kTooManyKeys},
        LongRun{"Up and Down 10,000 times each, within the bound",
                Join({Ext(vt::scan::Up, 10000), Ext(vt::scan::Down, 10000)}), kNoLetters,
                {1, 2, 2027}, ""},
        LongRun{"a day before the years a code holds", {}, kNoLetters, {12, 31, 1899},
                "the day of the run is not one a code holds (the years 1900 to 9999)"}),
    vgtest::ByWhat());

// Codes the data or the answers do not fit are refused before anything is
// filed, or with nothing filed.
TEST(Replay, RefusesOtherDataAndAnswersThatDoNotMakeOneRun) {
  vgtest::TempDir dir;
  vgtest::BatchCharacters batch(1);
  const vg::BatchData* data = &batch.data();
  const std::uint64_t seed = 8;
  vg::KeyLog keys;
  batch.make(seed, &keys);

  vg::CodeContent content;
  content.seed = seed;
  content.day = {1, 1, 2030};
  content.data = data->game->fingerprint ^ 1u;
  EXPECT_EQ(vg::ReplayRefusal(content, *data->game, "/srv/house-rules"),
            "the character code was made with other game data than the data in "
            "/srv/house-rules");
  content.data = data->game->fingerprint;
  EXPECT_EQ(vg::ReplayRefusal(content, *data->game, "/srv/house-rules"), "");

  const Bytes all = AnswerBytes(keys);
  // One byte too few leaves the run short of an answer, and one too many leaves an answer unused;
  // both must be refused as damage.
  const std::vector<std::uint8_t> shorter(all.begin(), all.end() - 1);
  std::vector<std::uint8_t> longer = all;
  longer.push_back(13);
  for (const auto& answers : {shorter, longer}) {
    content.keys = answers;
    const vg::Outputs out{dir.path("again.txt"), dir.path("again.jsonl")};
    vg::SeededSource source(seed);
    vg::RunFiling filing(out, "1.3", &source);
    auto again = std::make_unique<vg::Character>();
    // Reaching the line after Replay() means the answers were taken, which ADD_FAILURE reports
    // without stopping, so the second set is tried too.
    try {
      vg::Replay(content, *data->game, source, filing, *again);
      ADD_FAILURE() << answers.size() << " answers of " << all.size() << " were taken";
    } catch (const vg::CodeRefused& e) {
      EXPECT_EQ(e.code, 2);
      EXPECT_EQ(std::string(e.what()), vg::CodeFaultText(vg::CodeFault::Damaged));
    }
    EXPECT_FALSE(std::filesystem::exists(out.pageFile));
  }
}

}  // namespace
