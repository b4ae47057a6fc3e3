// A character as one JSON object (one line of a JSON Lines file), with
// everything its sheet shows as typed values.  The layout is described by
// docs/character.schema.json; SCHEMAVERSION names that layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/record.h"
#include "app/core/sheet_date.h"

namespace vg {

inline constexpr int SCHEMAVERSION = 2;

// What the run knows beyond the sheet; a sheet read back from a file knows
// only the date.
struct RunFacts {
  SheetDate date;
  std::optional<int> edition;          // 1 rulebook, 2 extended
  std::optional<std::uint64_t> seed;   // the dice seed (--seed of a rerun)
  std::optional<std::string> version;  // the program's version
  std::optional<std::string> code;     // the character code (--replay)
  std::optional<long long> party;      // the batch's party (--party), from 1
  // The dice came from a table's phrase with this mark (table_seed.h).
  std::optional<std::uint32_t> phraseMark;
};

// The object as one line of text, ending in a line feed.
std::string CharacterJsonLine(const Character& ch, const RunFacts& facts);
// The same line appended to `out`.
void AppendCharacterJsonLine(const Character& ch, const RunFacts& facts, std::string& out);

}  // namespace vg
