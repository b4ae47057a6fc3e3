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
// The encoding is this program's own rather than deflate: the keys of a run
// are mostly a few arrow keys and Enter in runs, which a prefix code with
// run lengths takes in fewer bits than deflate's headers and tables would
// on so short a text, and it needs no library in the web build.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/run/steps.h"

namespace vg {

// The format this program writes (and the newest it reads).
inline constexpr int CODEFORMAT = 1;

// What a code holds besides the keys.
struct CodeHead {
  std::uint64_t seed = 0;
  SheetDate day;
  std::uint32_t data = 0;  // DataFingerprint of the game data
                           // (app/data/data_fingerprint.h)
  bool slowBuild = false;  // the title line's build word is SLOW, not FAST
};

struct CodeContent : CodeHead {
  std::vector<std::uint8_t> keys;  // the DOS key bytes read
};

// The code of a run.
std::string MakeCharacterCode(const CodeHead& head, std::span<const std::uint8_t> keys);
// The same appended to `out`.
void AppendCharacterCode(const CodeHead& head, std::span<const std::uint8_t> keys,
                         std::string& out);

enum class CodeFault {
  None,
  Damaged,  // a character outside the alphabet, a wrong checksum, a bad field
  Newer,    // a format newer than CODEFORMAT
};
// Reads a code into `content`; blanks around it are ignored.
CodeFault ReadCharacterCode(std::string_view text, CodeContent& content);
// The one line that says why a code was refused.
std::string CodeFaultText(CodeFault fault);

}  // namespace vg
