// The list-file reader shared by the colony and nation lists: a text file of
// one heading line and one record a line, read whole from a data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/run/record.h"

namespace vg {

// The records of a list, 1..count, in file order.
template <class Row, std::size_t N>
struct ListTable {
  Array1<Row, N> rows;
  std::int16_t count = 0;

  // The first N of `read` (the list readers refuse more).
  static ListTable Of(const std::vector<Row>& read) {
    ListTable table;
    for (const Row& row : read) {
      if (table.count == static_cast<std::int16_t>(N)) break;
      table.rows[static_cast<std::size_t>(++table.count)] = row;
    }
    return table;
  }
};

// `fileName` inside `folder`; an empty folder is the current directory.
std::string DataPath(std::string_view folder, std::string_view fileName);

// The data lines of one of the two text lists: a line ends at CR, at LF or at
// CR LF, byte 26 or the end of the bytes ends the data, the heading line is
// dropped, and lines are read until the data is used up, at least one even
// when nothing follows the heading.  Each line keeps its first 255 bytes.
std::vector<std::string> ListLines(std::string_view bytes);

// The data lines of a list file as its records.  Throws vt::RunError 3 for
// more lines than `capacity` ("<fileName> line <n>: more than <capacity>
// <records>") and for a file with no record after its heading, every line
// empty ("<fileName>: no <record> after the heading line").
std::vector<std::string> ListRecords(std::string_view bytes, std::string_view fileName,
                                     int capacity, std::string_view record,
                                     std::string_view records);

// Every record line of a list file's bytes (as ListRecords gives them) made a
// row by `parse(line, number)`, each row then checked by `check(row, line)`
// with its line number in the file (the heading is line 1).
template <class Row, class Parse, class Check>
std::vector<Row> ParseRecords(std::string_view bytes, std::string_view fileName, int capacity,
                              std::string_view record, std::string_view records, Parse parse,
                              Check check) {
  const std::vector<std::string> lines = ListRecords(bytes, fileName, capacity, record, records);
  std::vector<Row> rows;
  rows.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Row& row = rows.emplace_back(parse(lines[i], static_cast<std::int16_t>(i + 1)));
    check(row, static_cast<int>(i) + 2);
  }
  return rows;
}

// Refuses (vt::RunError 3) a control character in a text field of the record
// on line `line`: "<fileName> line <n>: <field> character <k> is the control
// byte <b>".
void RefuseControlBytes(std::string_view fileName, int line, std::string_view field,
                        std::string_view text);

// The characters of a column of a line, as far as the line reaches.
std::string_view ListField(std::string_view line, Column column);

// The bytes of a data file, at most `limit` of them.  One rule for every
// data file: a missing file throws vt::RunError(2, "cannot open <fileName>:
// No such file or directory"); any other failure to open or read it throws
// its errno with the system's reason ("cannot open ..." / "cannot read ...").
std::string ReadDataFile(std::string_view folder, std::string_view fileName,
                         std::size_t limit = std::string::npos);

}  // namespace vg
