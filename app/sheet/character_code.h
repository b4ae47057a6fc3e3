// The character code: one short text from which a finished run can be made
// again.  It carries its format, the dice seed, the day of the run (the
// sheet's date), a fingerprint of the seven data files and the keys the run
// read up to the sheet, and ends in a checksum.
//
// The text is the URL-safe base64 alphabet (A-Z a-z 0-9 - _).  In every
// format the last four characters are a 24-bit checksum (CRC-32) of the
// characters before them, and the first character is the format's number
// in that alphabet ('B' for format 1): a reader can always tell a damaged
// code from one of a format it does not know.  What format 1 holds after
// its first character, as bits, most significant first:
//
//   the build word of the title line (1 bit: 0 FAST, 1 SLOW);
//   the seed: its length in bits (7 bits, 0..64), then the bits below its
//     leading one;
//   the day: the year (14 bits), the month (4), the day of the month (5);
//   the data's fingerprint (32 bits);
//   the keys: the number of runs (Elias gamma of the count plus one), then
//     each run of one key: Down 00, Right 01, Up 100, Enter 101, Left 1100,
//     each followed by how many times (Elias gamma); 1101 a text of
//     printable characters (its length in Elias gamma, then 7 bits a
//     character); 1110 any other byte, 1111 any other extended key (its
//     byte or scan code in 8 bits, then how many times);
//   zero bits to the end of the last character.
//
// Format 2 is the code of a run whose dice came from a table's phrase
// (app/core/table_seed.h); after the build word it holds the phrase's mark
// (32 bits) and the player's name the dice were made for, as given (its
// length in Elias gamma, then 7 bits a character), and then all that format
// 1 holds after its build word.  A run with other dice is still written in
// format 1, so that its code is the one it always was.
//
// Format 3 is the code of a run broken off before its sheet: its first
// character ('D') is followed by the code of format 1 or 2 of the keys read
// so far, without its checksum, and the checksum of the whole.  It makes no
// character; a terminal goes on from where the run stopped.  The code of a
// finished run never starts with it, so that it is the one it always was.
//
// The encoding is this program's own rather than deflate: the keys of a run
// are mostly a few arrow keys and Enter in runs, which a prefix code with
// run lengths takes in fewer bits than deflate's headers and tables would
// on so short a text, and it needs no library in the web build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/sheet_date.h"
#include "app/core/table_seed.h"

namespace vg {

// The newest format this program writes and reads; the code of a finished
// run with dice of its own is still of format 1.
inline constexpr int CODEFORMAT = 3;
// The format that marks a run broken off before its sheet.
inline constexpr int UNFINISHEDFORMAT = 3;

// What a code holds besides the keys.
struct CodeHead {
  std::uint64_t seed = 0;
  SheetDate day;
  std::uint32_t data = 0;  // DataFingerprint of the game data
                           // (app/data/data_fingerprint.h)
  bool slowBuild = false;  // the title line's build word is SLOW, not FAST
  // The seed came from a table's phrase and this player's name (format 2).
  std::optional<TableOrigin> table;
  // The keys are those of a run broken off before all its answers were in
  // (format 3): the code makes no character.
  bool unfinished = false;
};

struct CodeContent : CodeHead {
  std::vector<std::uint8_t> keys;  // the DOS key bytes read
};

// Keys as the code holds them: runs of one key, and texts of printable
// characters.  Built a key at a time, runs of the same key and printable
// characters in a row are joined as they come.
class KeyRuns {
 public:
  struct Run {
    bool text = false;      // the printable characters text[at, at + times)
    bool extended = false;  // a zero byte and `key`, else the byte `key`
    std::uint8_t key = 0;
    std::uint32_t times = 0;  // or the length of the text
    std::uint32_t at = 0;
  };
  // One key: a character byte, or with `extended` a scan code.
  void add(std::uint8_t key, bool extended = false, std::uint32_t times = 1) {
    bytes_ += std::size_t{times} * (extended ? 2 : 1);
    if (!extended && key >= 0x20 && key <= 0x7E) {
      for (std::uint32_t i = 0; i < times; ++i) text_.push_back(static_cast<char>(key));
      if (runs_.empty() || !runs_.back().text)
        runs_.push_back(Run{true, false, 0, 0, static_cast<std::uint32_t>(text_.size() - times)});
      runs_.back().times += times;
      return;
    }
    if (!runs_.empty() && !runs_.back().text && runs_.back().extended == extended &&
        runs_.back().key == key) {
      runs_.back().times += times;
      return;
    }
    runs_.push_back(Run{false, extended, key, times, 0});
  }
  // Every key of the DOS key bytes (a zero byte and a scan code for an
  // extended key; a zero byte at the very end stands for itself).
  void addBytes(std::span<const std::uint8_t> bytes);
  void clear() {
    runs_.clear();
    text_.clear();
    bytes_ = 0;
  }
  const std::vector<Run>& runs() const { return runs_; }
  const std::string& text() const { return text_; }
  // How many DOS key bytes the keys are.
  std::size_t bytes() const { return bytes_; }
  // The keys as DOS key bytes, appended to `out`.
  void appendBytes(std::vector<std::uint8_t>& out) const;

 private:
  std::vector<Run> runs_;
  std::string text_;
  std::size_t bytes_ = 0;
};

// The most key bytes a code holds: a code with more is refused before
// they are made, and before any of them is played, and a run that reads
// more is given no code (CodeRefusalOf).
//
// No rule bounds the keys of a run (a player may move up and down a list
// for as long as he likes), so that this is a bound of judgement, in two
// directions.  The batch, whose answers are those of a player who goes
// straight to each choice, reads at most about 2,800 key bytes before its
// sheet (the most among 2,000 characters of each edition), 900 on average:
// the bound leaves a player more than seventy times the average, some
// 32,000 arrow keys.  And the bound is what a code can cost: a replay that
// draws no cell (vt::Cells::NotDrawn, as --replay, verify and every
// refusal play a code) costs a key up to about 0.7 microseconds (an Enter
// on a spending screen, or a letter late in a run), so that the longest code
// taken, when its answers turn out not to make one run, is refused in
// about 40 to 50 ms on a loaded two-core machine (bench/refusal_bench).
// Drawn, a key costs ten times that.
inline constexpr std::size_t MOSTCODEKEYS = std::size_t{1} << 16;

// Why the reader would refuse the code of a run of `keyBytes` key bytes on
// `head.day`, in a few words ("the run read more keys than a code holds");
// empty when it takes it.  The one test of the reader's bounds that a code
// is made by: a run is never given a code that is then refused.
std::string CodeRefusalOf(const CodeHead& head, std::size_t keyBytes);

// The code of a run.
std::string MakeCharacterCode(const CodeHead& head, std::span<const std::uint8_t> keys);
// The same from keys in runs, appended to `out`.
void AppendCharacterCode(const CodeHead& head, const KeyRuns& keys, std::string& out);

// `body`, the characters of a code before its checksum, with its checksum
// appended.
void AppendCodeChecksum(std::string& body);

enum class CodeFault {
  None,
  Damaged,  // a character outside the alphabet, a wrong checksum, a bad field
            // (a table's player name the name field cannot hold),
            // more keys than MOSTCODEKEYS, a day not in the calendar or
            // outside SHEETYEARFIRST..SHEETYEARLAST, or any layout other
            // than the one this program writes for what the code holds
  Newer,    // a format newer than CODEFORMAT
};
// Reads a code into `content`; blanks around it are ignored.
CodeFault ReadCharacterCode(std::string_view text, CodeContent& content);
// The one line that says why a code was refused.
std::string CodeFaultText(CodeFault fault);
// The one line that says a code of an unfinished run makes no character.
std::string UnfinishedCodeText();

}  // namespace vg
