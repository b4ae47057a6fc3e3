// The character code written and read: the head, the runs of keys in their
// prefix code, and the checksum.
#include "app/sheet/character_code.h"

#include <array>
#include <bit>

#include "app/data/data_fingerprint.h"
#include "console/console.h"

namespace vg {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kChecksumChars = 4;  // 24 bits
// The fewest bits a run of keys takes: a key's code of two bits, and a
// count of one.
constexpr std::size_t kFewestRunBits = 3;

// The value of a character of the alphabet, -1 for any other.
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> v{};
  v.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    v[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return v;
}();

// The scan codes and bytes of the keys with codes of their own.
constexpr std::uint8_t kDown = vt::scan::Down, kRight = vt::scan::Right, kUp = vt::scan::Up,
                       kLeft = vt::scan::Left, kEnter = vt::key::Enter;

// Bits into characters of the alphabet, appended to a text: they gather in
// a word and go out several characters at a time, through a buffer of its
// own (a code is made for every character of a JSON batch).
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // The low `bits` bits of `value` (bits <= 32).
  void put(std::uint64_t value, int bits) {
    // Fewer than kDrainAt bits are held here: with 32 more they fit.
    acc_ = (acc_ << bits) | (value & ((std::uint64_t{1} << bits) - 1));
    held_ += bits;
    if (held_ >= kDrainAt) drain();
  }
  void putWide(std::uint64_t value, int bits) {
    if (bits > 32) {
      put(value >> 32, bits - 32);
      bits = 32;
    }
    put(value, bits);
  }
  // Elias gamma of n >= 1: as many zeros as n has bits after its first, then n.
  void gamma(std::uint64_t n) {
    const auto width = static_cast<int>(std::bit_width(n));
    if (width <= 16) {
      put(n, 2 * width - 1);  // the zeros come with the value
      return;
    }
    putWide(0, width - 1);
    putWide(n, width);
  }
  void finish() {
    if (held_ % 6 != 0) put(0, 6 - held_ % 6);
    while (held_ > 0) {
      held_ -= 6;
      buf_[used_++] = kAlphabet[(acc_ >> held_) & 63u];
    }
    out_.append(buf_.data(), used_);
    used_ = 0;
  }

 private:
  static constexpr int kDrainAt = 30;  // five characters
  // Five characters at a time into the buffer while as many are held, and
  // the buffer into the text when it may not take five more.
  void drain() {
    do {
      held_ -= kDrainAt;
      const std::uint64_t five = acc_ >> held_;
      for (int i = 0; i < 5; ++i) buf_[used_ + i] = kAlphabet[(five >> (24 - 6 * i)) & 63u];
      used_ += 5;
    } while (held_ >= kDrainAt);
    if (used_ + 10 > buf_.size()) {
      out_.append(buf_.data(), used_);
      used_ = 0;
    }
  }
  std::string& out_;
  std::uint64_t acc_ = 0;
  int held_ = 0;
  std::size_t used_ = 0;
  std::array<char, 128> buf_{};
};

class BitReader {
 public:
  explicit BitReader(std::string_view chars) : chars_(chars) {}
  // False once a read went past the end.
  bool ok() const { return ok_; }
  std::uint64_t get(int bits) {
    std::uint64_t v = 0;
    for (int i = 0; i < bits; ++i) v = (v << 1) | bit();
    return v;
  }
  std::uint64_t gamma() {
    int zeros = 0;
    while (ok_ && bit() == 0) {
      if (++zeros > 63) ok_ = false;
    }
    if (!ok_) return 0;
    return (std::uint64_t{1} << zeros) | get(zeros);
  }
  // The bits not yet read.
  std::size_t left() const { return chars_.size() * 6 - pos_; }
  // True when what is left is fewer than six zero bits.
  bool atEnd() {
    const std::size_t rest = left();
    return ok_ && rest < 6 && get(static_cast<int>(rest)) == 0;
  }

 private:
  unsigned bit() {
    if (pos_ >= chars_.size() * 6) {
      ok_ = false;
      return 0;
    }
    const auto v = static_cast<std::uint8_t>(kValues[static_cast<std::uint8_t>(chars_[pos_ / 6])]);
    const unsigned b = (v >> (5 - pos_ % 6)) & 1u;
    ++pos_;
    return b;
  }
  std::string_view chars_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

bool Printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// The code of a run's key before its count: [1][scan] for an extended key,
// [0][byte] for a byte.
struct KeyCode {
  std::uint16_t bits = 0;
  std::uint8_t length = 0;
};
constexpr std::array<std::array<KeyCode, 256>, 2> kKeyCodes = [] {
  std::array<std::array<KeyCode, 256>, 2> c{};
  for (unsigned k = 0; k < 256; ++k) {
    c[0][k] = {static_cast<std::uint16_t>(0b11100000'0000u | k), 12};
    c[1][k] = {static_cast<std::uint16_t>(0b11110000'0000u | k), 12};
  }
  c[1][kDown] = {0b00, 2};
  c[1][kRight] = {0b01, 2};
  c[1][kUp] = {0b100, 3};
  c[0][kEnter] = {0b101, 3};
  c[1][kLeft] = {0b1100, 4};
  return c;
}();

void PutRun(BitWriter& w, const KeyRuns& keys, const KeyRuns::Run& r) {
  if (r.text) {
    w.put(0b1101, 4);
    w.gamma(r.times);
    for (std::size_t j = r.at; j < r.at + r.times; ++j)
      w.put(static_cast<std::uint8_t>(keys.text()[j]), 7);
    return;
  }
  const KeyCode c = kKeyCodes[r.extended ? 1 : 0][r.key];
  const auto width = static_cast<int>(std::bit_width(r.times));
  if (width <= 10) {  // the key and its count in one go: at most 12 + 19 bits
    w.put((std::uint64_t{c.bits} << (2 * width - 1)) | r.times, c.length + 2 * width - 1);
    return;
  }
  w.put(c.bits, c.length);
  w.gamma(r.times);
}

// The checksum of the characters of `out` from `from` on, appended.
void AppendChecksum(std::string& out, std::size_t from) {
  const std::uint32_t sum =
      Crc32(std::string_view(out).substr(from)) & ((1u << (6 * kChecksumChars)) - 1);
  for (std::size_t i = kChecksumChars; i-- > 0;) out.push_back(kAlphabet[(sum >> (6 * i)) & 63u]);
}

}  // namespace

void KeyRuns::addBytes(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0 && i + 1 < bytes.size()) add(bytes[++i], true);
    else add(bytes[i]);
  }
}

void KeyRuns::appendBytes(std::vector<std::uint8_t>& out) const {
  for (const Run& r : runs_) {
    if (r.text) {
      out.insert(out.end(), text_.begin() + r.at, text_.begin() + r.at + r.times);
      continue;
    }
    for (std::uint32_t i = 0; i < r.times; ++i) {
      if (r.extended) out.push_back(0);
      out.push_back(r.key);
    }
  }
}

void AppendCharacterCode(const CodeHead& head, const KeyRuns& keys, std::string& out) {
  const std::size_t from = out.size();
  BitWriter w(out);
  if (head.unfinished) w.put(UNFINISHEDFORMAT, 6);
  w.put(head.table ? 2 : 1, 6);
  w.put(head.slowBuild ? 1 : 0, 1);
  if (head.table) {
    w.put(head.table->phraseMark, 32);
    w.gamma(head.table->player.size() + 1);
    for (char ch : head.table->player) w.put(static_cast<std::uint8_t>(ch), 7);
  }
  const auto seedBits = static_cast<int>(std::bit_width(head.seed));
  w.put(static_cast<unsigned>(seedBits), 7);
  if (seedBits > 1) w.putWide(head.seed, seedBits - 1);
  w.put(static_cast<unsigned>(head.day.year), 14);
  w.put(static_cast<unsigned>(head.day.month), 4);
  w.put(static_cast<unsigned>(head.day.day), 5);
  w.put(head.data, 32);
  w.gamma(keys.runs().size() + 1);
  for (const KeyRuns::Run& r : keys.runs()) PutRun(w, keys, r);
  w.finish();
  AppendChecksum(out, from);
}

void AppendCodeChecksum(std::string& body) { AppendChecksum(body, 0); }

std::string MakeCharacterCode(const CodeHead& head, std::span<const std::uint8_t> keys) {
  KeyRuns runs;
  runs.addBytes(keys);
  std::string code;
  AppendCharacterCode(head, runs, code);
  return code;
}

CodeFault ReadCharacterCode(std::string_view text, CodeContent& content) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return CodeFault::Damaged;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
  if (text.size() <= kChecksumChars) return CodeFault::Damaged;
  for (char c : text)
    if (kValues[static_cast<std::uint8_t>(c)] < 0) return CodeFault::Damaged;
  const std::string_view body = text.substr(0, text.size() - kChecksumChars);
  std::uint32_t sum = 0;
  for (char c : text.substr(body.size()))
    sum = (sum << 6) | static_cast<std::uint32_t>(kValues[static_cast<std::uint8_t>(c)]);
  if ((Crc32(body) & ((1u << (6 * kChecksumChars)) - 1)) != sum) return CodeFault::Damaged;

  BitReader r(body);
  auto format = static_cast<int>(r.get(6));
  if (format == 0) return CodeFault::Damaged;
  if (format > CODEFORMAT) return CodeFault::Newer;
  CodeContent c;
  if (format == UNFINISHEDFORMAT) {
    // The mark, then the format of the run's own code: never the mark again.
    c.unfinished = true;
    format = static_cast<int>(r.get(6));
    if (format == 0 || format == UNFINISHEDFORMAT || !r.ok()) return CodeFault::Damaged;
    if (format > CODEFORMAT) return CodeFault::Newer;
  }
  c.slowBuild = r.get(1) == 1;
  if (format == 2) {
    TableOrigin table;
    table.phraseMark = static_cast<std::uint32_t>(r.get(32));
    const std::uint64_t length = r.gamma() - 1;
    if (!r.ok() || length > TABLENAMECHARS) return CodeFault::Damaged;
    for (std::uint64_t j = 0; j < length; ++j)
      table.player += static_cast<char>(r.get(7));
    if (!r.ok() || !PlayerNameProblem(table.player).empty()) return CodeFault::Damaged;
    c.table = std::move(table);
  }
  const auto seedBits = static_cast<int>(r.get(7));
  if (seedBits > 64) return CodeFault::Damaged;
  if (seedBits > 0)
    c.seed = (std::uint64_t{1} << (seedBits - 1)) | r.get(seedBits - 1);
  c.day.year = static_cast<int>(r.get(14));
  c.day.month = static_cast<int>(r.get(4));
  c.day.day = static_cast<int>(r.get(5));
  if (!IsSheetDay(c.day)) return CodeFault::Damaged;
  c.data = static_cast<std::uint32_t>(r.get(32));
  // Every count is bounded before anything is made of it: the runs by the
  // bits left for them, and the keys, each run's and all together, by
  // MOSTCODEKEYS (c.keys never holds more, so that the room left is never
  // below zero).
  const std::uint64_t runs = r.gamma() - 1;
  if (!r.ok() || runs > r.left() / kFewestRunBits || runs > MOSTCODEKEYS)
    return CodeFault::Damaged;
  for (std::uint64_t n = 0; n < runs && r.ok(); ++n) {
    bool extended = true;  // a zero byte and `key`, else the byte `key`
    std::uint8_t key = 0;
    if (r.get(1) == 0) {
      key = r.get(1) == 0 ? kDown : kRight;
    } else if (r.get(1) == 0) {
      extended = r.get(1) == 0;
      key = extended ? kUp : kEnter;
    } else {
      const auto kind = r.get(2);
      if (kind == 0b00) {
        key = kLeft;
      } else if (kind == 0b01) {
        const std::uint64_t length = r.gamma();
        if (!r.ok() || length > r.left() / 7 || length > MOSTCODEKEYS - c.keys.size())
          return CodeFault::Damaged;
        for (std::uint64_t j = 0; j < length; ++j) {
          const auto b = static_cast<std::uint8_t>(r.get(7));
          if (!Printable(b)) return CodeFault::Damaged;
          c.keys.push_back(b);
        }
        continue;
      } else {
        extended = kind == 0b11;
        key = static_cast<std::uint8_t>(r.get(8));
      }
    }
    const std::uint64_t times = r.gamma();
    const std::size_t width = extended ? 2 : 1;  // bytes a key
    if (!r.ok() || times > (MOSTCODEKEYS - c.keys.size()) / width) return CodeFault::Damaged;
    for (std::uint64_t j = 0; j < times; ++j) {
      if (extended) c.keys.push_back(0);
      c.keys.push_back(key);
    }
  }
  if (!r.atEnd()) return CodeFault::Damaged;
  // This program writes one layout for what a code holds (the same key in
  // one run, printable characters in texts, each key in its own code): any
  // other came from no run.
  if (MakeCharacterCode(c, c.keys) != text) return CodeFault::Damaged;
  content = std::move(c);
  return CodeFault::None;
}

std::string UnfinishedCodeText() {
  return "the character code is of a run broken off before its end: it makes no character "
         "(vortelgen --replay goes on with it on a terminal)";
}

std::string CodeRefusalOf(const CodeHead& head, std::size_t keyBytes) {
  if (keyBytes > MOSTCODEKEYS) return "the run read more keys than a code holds";
  if (!IsSheetDay(head.day))
    return "the day of the run is not one a code holds (the years " +
           std::to_string(SHEETYEARFIRST) + " to " + std::to_string(SHEETYEARLAST) + ")";
  return {};
}

std::string CodeFaultText(CodeFault fault) {
  switch (fault) {
    case CodeFault::None: return {};
    case CodeFault::Damaged:
      return "the character code is damaged (its checksum or its layout is wrong)";
    case CodeFault::Newer:
      return "the character code is of a newer format than this program reads (format " +
             std::to_string(CODEFORMAT) + "); a newer vortelgen makes it again";
  }
  return {};
}

}  // namespace vg
