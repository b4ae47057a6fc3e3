// Texts and numbers as JSON values, remembered once written: a JSON line is
// made of the same few hundred words and numbers over and over, each of
// them escaped or laid out only the first time it is met.  What is written
// is what nlohmann::json writes for the same text or number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vg {

// Quoted JSON strings.  Up to `limit` source texts are remembered with what
// they become; past that, texts not yet met are written afresh each time,
// so that a long run of ever-new names cannot make the memory grow.
class JsonTexts {
 public:
  // Where the texts come from: the game data's code page 437, turned into
  // UTF-8 first, or bytes that go as they stand (UTF-8 already).
  enum class Source { kCp437, kUtf8 };

  JsonTexts(Source source, std::size_t limit) : source_(source), limit_(limit) {}

  // `text` as a JSON string, quotes included, remembered whole.
  void appendQuoted(std::string_view text, std::string& out);
  // The same for a code page 437 text whose words come in ever new pairs,
  // a given and a family name: remembered word by word, the blanks between
  // staying blanks, so that a name costs two remembered words, not one of
  // every pair.
  void appendQuotedByWord(std::string_view text, std::string& out);
  // `text` as the inside of a JSON string, without the quotes; the view
  // holds until the next call.
  std::string_view inside(std::string_view text);

  std::size_t size() const { return count_; }
  std::size_t limit() const { return limit_; }

 private:
  // A remembered text: where its source and its JSON form lie in `bytes_`.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t from = 0;  // the source text, then its JSON form
    std::uint32_t textLength = 0;
    std::uint32_t jsonLength = 0;
    bool used = false;
  };
  static std::uint64_t Hash(std::string_view text);
  void writeFresh(std::string_view piece, std::string& out);
  void grow();

  Source source_;
  std::size_t limit_;
  // Open addressing in a table of a power of two slots, at most half full.
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::string bytes_;
  std::string fresh_;  // a text written afresh, past the limit
  std::string utf8_;   // the piece as UTF-8, reused
};

// Real numbers as JSON numbers, by their bit pattern, up to `limit` of them.
class JsonReals {
 public:
  explicit JsonReals(std::size_t limit) : limit_(limit) {}

  // The JSON number of `value` as printed with `decimals` decimals (the
  // printed text read back); a JsonReals is used with one `decimals` only.
  void append(double value, int decimals, std::string& out) {
    const auto found = known_.find(BitsOf(value));
    if (found != known_.end()) {
      out += found->second;
      return;
    }
    std::string text = Format(value, decimals);
    out += text;
    if (known_.size() < limit_) known_.emplace(BitsOf(value), std::move(text));
  }

  std::size_t size() const { return known_.size(); }

 private:
  static std::uint64_t BitsOf(double value);
  static std::string Format(double value, int decimals);

  std::size_t limit_;
  std::unordered_map<std::uint64_t, std::string> known_;
};

// What this thread's JSON lines remember: the game data's texts and the
// words of names, the texts that go as they stand, and the real numbers with
// `decimals` (1 or 2) decimals.  The game data has a few thousand words;
// more come only from sheets read back, whose typed names need not repeat.
// The inside of the JSON string of `utf8` (no quotes) appended to `out`, as
// nlohmann::json writes it: bytes that make no UTF-8 become U+FFFD.
void AppendJsonInside(std::string_view utf8, std::string& out);
// The JSON number of the value `printed` as "%.*f" prints it (read back),
// appended to `out` as nlohmann::json writes that double; "null" for "inf"
// and "nan".  Built without the library (the web page), a number of more
// than two decimals or six digits before the point goes with the digits
// printed, which the library may write otherwise (the same double all the
// same).
void AppendJsonNumber(std::string_view printed, std::string& out);

JsonTexts& LineWords();
JsonTexts& LinePlainTexts();
JsonReals& LineReals(int decimals);

}  // namespace vg
