// A character as documents for play online: Markdown for forums, play by
// post and wikis, and a journal entry of a virtual tabletop.  Both are made
// from one list of tables, so that they hold the same fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_reader.h"

namespace vd {

// A table of the character, under its heading: a header row, then rows.
struct ExportTable {
  std::string heading;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// What the exports show of a character, UTF-8: its name, then its tables
// (personal, body, homeworld, attributes, condition, careers, skills,
// languages), then its code when known.
struct ExportSheet {
  std::string name;
  std::vector<ExportTable> tables;
  std::optional<std::string> code;
};
ExportSheet ExportOf(const ReadSheet& sheet, const std::optional<std::string>& code);

// One CommonMark document with tables in the GitHub manner: a heading of
// the name, a second-level heading and a table for each group, the code in
// a code span.  Every text is escaped so that it stays text.
std::string MarkdownOf(const ExportSheet& sheet);

// The same as a fragment of HTML: headings and tables.
std::string HtmlFragmentOf(const ExportSheet& sheet);

// A journal entry for a virtual tabletop's "Import Data": the entry named
// for the character, holding one page of text in HTML (the fragment),
// written as one JSON document ending in a line feed.
std::string JournalEntryOf(const ExportSheet& sheet);

// `text` with &, <, >, " and ' written as HTML's character references.
std::string HtmlEscaped(std::string_view text);

}  // namespace vd
