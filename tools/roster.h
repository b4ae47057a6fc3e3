// The characters of a sheet file as a table (CSV, RFC 4180: rows end in
// CR LF, a field with a comma, a quote or a line end in quotes, its quotes
// doubled; UTF-8): one row a character, for a spreadsheet.  No text cell
// begins as a formula does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/record.h"

namespace vd {

// How many of the best skills a row names.
inline constexpr int ROSTERSKILLS = 5;

// The header row, CR LF included.
std::string RosterHeader();
// One character's row, CR LF included; `code` fills the last column.
std::string RosterRow(const vg::Character& ch, const std::optional<std::string>& code);

// One field, quoted when it has to be.
std::string CsvField(std::string_view utf8);
// A field of text: as CsvField, and with an apostrophe before a text that
// begins with =, +, -, @, a tab or a CR, which a spreadsheet would take for
// a formula.
std::string TextField(std::string_view utf8);

}  // namespace vd
