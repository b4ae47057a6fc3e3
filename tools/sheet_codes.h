// The characters' codes from a JSON Lines file such as vortelgen --json
// writes, each found for the page of its own character in a sheet file.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/sheet_reader.h"

namespace vd {

// The lines of a JSON Lines file's text, each without its LF or CR LF; one
// blank line at the end is no line.
std::vector<std::string_view> JsonLines(std::string_view text);

// A line of the JSON Lines file.
struct CharacterLine {
  long line = 0;     // its number, from 1
  std::string name;  // the character's, UTF-8 (empty without one)
  std::optional<std::string> code;  // UTF-8 (a number as JSON writes it)
};

// The lines of a JSON Lines file, each paired with the page that shows its
// character: every field the page shows (the date, the names, every
// number and word of the sheet) agrees with the line.  Two lines of the
// same character go with its pages in order.
class CodePairing {
 public:
  // `text`: the file's lines (JsonLines).  Throws std::runtime_error
  // naming the line for a line that is no JSON object or whose code is
  // neither a text nor a number.
  explicit CodePairing(std::string text);

  // The line of the character of `sheet`: the first not paired yet that
  // agrees with it; nothing when none does.
  const CharacterLine* pair(const ReadSheet& sheet);
  // The lines no page was paired with, in their order.
  std::vector<const CharacterLine*> unpaired() const;

 private:
  struct Held {
    CharacterLine line;
    std::size_t at, size;  // the line's place in text_
    std::uint64_t shownHash = 0;  // of what its page shows
    // Where the fields its page shows begin, in a line whose fields before
    // them are laid out as the program writes them; npos in any other.
    std::size_t shownFrom = 0;
    bool paired = false;
  };
  std::string_view textOf(const Held& h) const;
  std::string shownOfLine(const Held& h) const;

  std::string text_;
  std::vector<Held> lines_;
  // The lines not paired yet by the hash of what their page shows, in
  // their order.
  std::unordered_map<std::uint64_t, std::deque<std::size_t>> byShown_;
  // The lines with a shownFrom by the hash of their bytes from there.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> byTail_;
};

// What a page read back shows, as one text, the same as for the line of its
// character: the line's fields but the run's own (the seed, the code, the
// edition, the version, the party...), which a page does not show.
std::string ShownOfPage(const ReadSheet& sheet);
// The same for a JSON line, from its own fields; empty for a line that is
// no JSON object.
std::string ShownOfLine(std::string_view line);

}  // namespace vd
