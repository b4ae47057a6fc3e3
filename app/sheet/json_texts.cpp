// The JSON texts and numbers of a line, each written once and then copied.
#include "app/sheet/json_texts.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/code_page_text.h"

namespace vg {

namespace {

// The whole JSON string of `utf8`, quotes included, as nlohmann::json
// writes it (bytes that are no UTF-8 become U+FFFD).
std::string Dumped(const std::string& utf8) {
  return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonTexts::appendQuoted(std::string_view text, std::string& out) {
  out += '"';
  out += inside(text);
  out += '"';
}

void JsonTexts::appendQuotedByWord(std::string_view text, std::string& out) {
  // Bytes that may be no UTF-8 are not cut: a broken character could
  // straddle the cut.
  if (source_ == Source::kUtf8) return appendQuoted(text, out);
  out += '"';
  // Blanks are ASCII and stand for themselves in JSON; the words between
  // are whole UTF-8 characters, escaped one character at a time, so each
  // word can be written on its own.
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      out += ' ';
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    out += inside(text.substr(i, end - i));
    i = end;
  }
  out += '"';
}

std::uint64_t JsonTexts::Hash(std::string_view text) {
  // The length and the first and last eight bytes (all of a text of up to
  // sixteen): the texts are short words and names, and a text that shares
  // them with another is still told apart by its bytes.
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  const std::size_t n = text.size();
  if (n >= 8) {
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      head |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[i])) << (8 * i);
  }
  std::uint64_t h = (head ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  h ^= (tail + n) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

std::string_view JsonTexts::inside(std::string_view text) {
  const std::uint64_t h = Hash(text);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) break;
      if (slot.hash == h && slot.textLength == text.size() &&
          std::memcmp(bytes_.data() + slot.from, text.data(), text.size()) == 0)
        return std::string_view(bytes_).substr(slot.from + slot.textLength, slot.jsonLength);
    }
  }
  if (count_ >= limit_) {
    fresh_.clear();
    writeFresh(text, fresh_);
    return fresh_;
  }
  if (2 * (count_ + 1) > slots_.size()) grow();
  Slot added;
  added.hash = h;
  added.from = static_cast<std::uint32_t>(bytes_.size());
  added.textLength = static_cast<std::uint32_t>(text.size());
  bytes_ += text;
  writeFresh(text, bytes_);
  added.jsonLength = static_cast<std::uint32_t>(bytes_.size() - added.from - added.textLength);
  added.used = true;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (slots_[i].used) i = (i + 1) & mask;
  slots_[i] = added;
  ++count_;
  return std::string_view(bytes_).substr(added.from + added.textLength, added.jsonLength);
}

void JsonTexts::grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void JsonTexts::writeFresh(std::string_view piece, std::string& out) {
  utf8_.clear();
  if (source_ == Source::kCp437)
    vt::AppendUtf8FromCp437(piece, utf8_);
  else
    utf8_.assign(piece);
  const std::string quoted = Dumped(utf8_);
  // Without the quotes around it: the caller writes those.
  out.append(quoted, 1, quoted.size() - 2);
}

std::uint64_t JsonReals::BitsOf(double value) {
  static_assert(sizeof(std::uint64_t) == sizeof(double));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // std::bit_cast is not in every library we build with
  return bits;
}

std::string JsonReals::Format(double value) { return nlohmann::json(value).dump(); }

namespace {

constexpr std::size_t kWordsKept = 8192;
constexpr std::size_t kPlainKept = 256;
constexpr std::size_t kRealsKept = 4096;

}  // namespace

JsonTexts& LineWords() {
  thread_local JsonTexts words(JsonTexts::Source::kCp437, kWordsKept);
  return words;
}

JsonTexts& LinePlainTexts() {
  thread_local JsonTexts plain(JsonTexts::Source::kUtf8, kPlainKept);
  return plain;
}

JsonReals& LineReals(int decimals) {
  thread_local JsonReals two(kRealsKept), one(kRealsKept);
  return decimals == 2 ? two : one;
}

}  // namespace vg
