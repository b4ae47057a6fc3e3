// The key decoder: a terminal's bytes matched against its key strings, with
// the escape key told from the start of a sequence by time.
#include "console/key_decoder.h"

#include <string_view>
#include <utility>

#include "base/code_page.h"
#include "base/run_error.h"

namespace vt {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// A byte below 0x80 on its own.  Byte 0 would read as the start of an
// extended key; DEL is the Backspace key of most terminals.
Key AsciiKey(std::uint8_t b) {
  if (b == 0) return keys::Unknown;
  if (b == 0x7F) return keys::Backspace;
  return keys::Char(b);
}

}  // namespace

std::uint8_t AltScan(std::uint8_t c) {
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t first[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    const auto at = rows[r].find(static_cast<char>(c));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(first[r] + at);
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  return kUnknownScan;
}

KeyDecoder::KeyDecoder(std::vector<KeyString> table, SingleByteCharset singleByte)
    : singleByte_(std::move(singleByte)) {
  for (auto& k : table) {
    const bool usable = !k.bytes.empty() &&
                        (static_cast<std::uint8_t>(k.bytes[0]) == kEsc ? k.bytes.size() > 1
                                                                        : k.bytes.size() == 1);
    if (usable) table_.push_back(std::move(k));
  }
}

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::feed(std::uint8_t b) {
  if (!escape_.empty())
    escapeByte(b);
  else if (charNeed_ > 0)
    continueChar(b);
  else
    start(b);
}

void KeyDecoder::refeed(std::string_view bytes) {
  // Bytes taken into a sequence that turned out not to need them.
  feed(bytes);
}

bool KeyDecoder::waiting() const { return !escape_.empty() || (alt_ && charNeed_ > 0); }

void KeyDecoder::expire() {
  if (!escape_.empty()) readEscapeByShape(true);
  if (charNeed_ > 0 && alt_) {
    charNeed_ = 0;
    emit(keys::Unknown);
  }
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::emit(Key k) {
  if (alt_) {
    // Alt with a character: one key nothing acts on.
    alt_ = false;
    k = keys::Unknown;
  }
  keys_.push_back(k);
}

std::optional<Key> KeyDecoder::lookup(std::string_view bytes) const {
  for (const auto& k : table_)
    if (k.bytes == bytes) return k.key;
  return std::nullopt;
}

bool KeyDecoder::isPrefix(std::string_view bytes) const {
  for (const auto& k : table_)
    if (k.bytes.size() > bytes.size() && std::string_view(k.bytes).substr(0, bytes.size()) == bytes)
      return true;
  return false;
}

void KeyDecoder::start(std::uint8_t b) {
  if (b == kEsc) {
    escape_.assign(1, static_cast<char>(b));
    return;
  }
  if (auto k = lookup(std::string(1, static_cast<char>(b)))) {
    emit(*k);
    return;
  }
  if (b < 0x80) {
    emit(AsciiKey(b));
    return;
  }
  if (singleByte_) {
    const std::optional<char32_t> u = singleByte_(b);
    if (u)
      character(*u);
    else
      emit(keys::Unknown);
    return;
  }
  // The first byte of a UTF-8 character of two, three or four bytes.
  if (b >= 0xC2 && b <= 0xDF) {
    charNeed_ = 1;
    char_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    charNeed_ = 2;
    char_ = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    charNeed_ = 3;
    char_ = b & 0x07;
  } else {
    emit(keys::Unknown);  // a continuation byte or a byte UTF-8 never uses
    return;
  }
  charLength_ = charNeed_ + 1;
}

void KeyDecoder::continueChar(std::uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    // The character was cut short: it is lost, the byte starts afresh.
    charNeed_ = 0;
    emit(keys::Unknown);
    feed(b);
    return;
  }
  char_ = (char_ << 6) | (b & 0x3F);
  if (--charNeed_ > 0) return;
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = char_ >= kLeast[charLength_] && char_ <= 0x10FFFF &&
                     !(char_ >= 0xD800 && char_ <= 0xDFFF);
  if (valid)
    character(char_);
  else
    emit(keys::Unknown);
}

void KeyDecoder::character(char32_t u) {
  if (u < 0x80) {
    emit(AsciiKey(static_cast<std::uint8_t>(u)));
    return;
  }
  const int b = UnicodeToCp437(u);
  emit(b < 0 ? keys::Unknown : keys::Char(static_cast<std::uint8_t>(b)));
}

void KeyDecoder::escapeByte(std::uint8_t b) {
  escape_.push_back(static_cast<char>(b));
  if (auto k = lookup(escape_)) {
    escape_.clear();
    emit(*k);
    return;
  }
  if (isPrefix(escape_)) return;
  readEscapeByShape(false);
}

// An Escape the table cannot finish.  Escape and a control character is the
// Escape key and that character; Escape and a printable character is Alt
// with it; Escape with '[' or 'O' opens a sequence (control sequence:
// parameters up to a final character; SS3: one character; the Linux
// console's F1..F5: "[[" and one letter) that becomes keys::Unknown.
// Unless `expired`, an unfinished sequence waits for more bytes.
void KeyDecoder::readEscapeByShape(bool expired) {
  const std::string held = std::exchange(escape_, std::string());
  auto finish = [this, &held](Key k, std::size_t used) {
    emit(k);
    refeed(std::string_view(held).substr(used));
  };
  if (held.size() == 1) {
    if (expired)
      emit(keys::Escape);
    else
      escape_ = held;
    return;
  }
  const auto c1 = static_cast<std::uint8_t>(held[1]);
  if (IsControl(c1)) return finish(keys::Escape, 1);
  if (c1 >= 0x80) {
    alt_ = true;
    refeed(std::string_view(held).substr(1));
    return;
  }
  if (c1 != '[' && c1 != 'O') return finish(keys::Ext(AltScan(c1)), 2);
  const bool csi = c1 == '[';
  for (std::size_t i = 2; i < held.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(held[i]);
    if (c < 0x20 || c > 0x7E) return finish(keys::Unknown, i);  // cut short
    if (!csi || (c >= 0x40 && !(i == 2 && c == '['))) return finish(keys::Unknown, i + 1);
  }
  if (expired)
    emit(keys::Unknown);  // Alt-[ or Alt-O, or a sequence cut off in time
  else
    escape_ = held;
}

bool DeliverKey(KeyDecoder& decoder, bool screenShown, std::deque<std::uint8_t>& out) {
  while (std::optional<Key> k = decoder.take()) {
    if (*k == keys::CtrlC) throw Interrupted(130);
    if (!screenShown) continue;
    if (k->extended) out.push_back(0);
    out.push_back(k->code);
    return true;
  }
  return false;
}

}  // namespace vt
