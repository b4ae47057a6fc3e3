// A character of a JSON Lines file (vortelgen --json) as the sheet reader's
// record, so that whatever is made of a page read back (the printed form,
// the exports) is made of a line alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/sheet_reader.h"

namespace vd {

struct LineCharacter {
  ReadSheet sheet;
  std::optional<std::string> code;  // the line's character code, when it has one
};

// The character of one JSON line, or nothing with `fault` saying why
// ("not a JSON object", "no field \"age\"", "\"name\" does not fit a
// sheet").  A line is taken only when the record holds every field its
// page would show exactly as the line gives it.
std::optional<LineCharacter> CharacterOfLine(std::string_view line, std::string& fault);

}  // namespace vd
