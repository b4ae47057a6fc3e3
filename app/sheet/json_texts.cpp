#include "app/sheet/json_texts.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "app/sheet/character_json.h"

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
  appendPiece(text, out);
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
    appendPiece(text.substr(i, end - i), out);
    i = end;
  }
  out += '"';
}

void JsonTexts::appendPiece(std::string_view piece, std::string& out) {
  const auto found = known_.find(piece);
  if (found != known_.end()) {
    out += found->second;
    return;
  }
  const std::size_t start = out.size();
  writeFresh(piece, out);
  if (known_.size() < limit_) known_.emplace(std::string(piece), out.substr(start));
}

void JsonTexts::writeFresh(std::string_view piece, std::string& out) {
  utf8_.clear();
  if (source_ == Source::kCp437)
    AppendUtf8FromCp437(piece, utf8_);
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
