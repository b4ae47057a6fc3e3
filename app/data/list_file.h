// The list-file reader and writer shared by the colony and nation lists: a
// text file of one heading line and one record a line, each field in its
// columns, read whole from a data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/data_records.h"

namespace vg {

// The records of a list, 1..count, in file order.
template <class Row, std::size_t N>
struct ListTable {
  Array1<Row, N> rows;
  std::int16_t count = 0;

  // The first N of `read` (the list readers refuse more).
  static ListTable from(const std::vector<Row>& read) {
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

// A fault of format of one line of a list file.
struct LineFault {
  int line = 0;  // in the file: the heading is line 1
  FieldFault fault;
  // "<fileName> line <n>: <field> <value> <why>"
  std::string text(std::string_view fileName) const;
};
using LineFaults = std::vector<LineFault>;

// Ends the read of a list file with the fault (vt::RunError 3).
[[noreturn]] void RefuseLine(std::string_view fileName, const LineFault& fault);

// Every record line of a list file's bytes (as ListRecords gives them) made a
// row by `parse(line, number)`.  `format(line)` gives the faults of format of
// each line: without `found`, the first of them ends the read (vt::RunError
// 3, its LineFault text); with it, every one is added to it and the line is
// read all the same.
template <class Row, class Parse, class Format>
std::vector<Row> ParseRecords(std::string_view bytes, std::string_view fileName, int capacity,
                              std::string_view record, std::string_view records, Parse parse,
                              Format format, LineFaults* found) {
  const std::vector<std::string> lines = ListRecords(bytes, fileName, capacity, record, records);
  std::vector<Row> rows;
  rows.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (FieldFault& fault : format(lines[i])) {
      LineFault f{static_cast<int>(i) + 2, std::move(fault)};
      if (!found) RefuseLine(fileName, f);
      found->push_back(std::move(f));
    }
    rows.push_back(parse(lines[i], static_cast<std::int16_t>(i + 1)));
  }
  return rows;
}

// The characters of a column of a line, as far as the line reaches.
std::string_view ListField(std::string_view line, Column column);

// The bytes of a data file, at most `limit` of them.  One rule for every
// data file: a missing file throws vt::RunError(2, "cannot open <fileName>:
// No such file or directory"); any other failure to open or read it throws
// its errno with the system's reason ("cannot open ..." / "cannot read ...").
std::string ReadDataFile(std::string_view folder, std::string_view fileName,
                         std::size_t limit = std::string::npos);

// A text for a column of a line.
struct ListCell {
  Column column;
  std::string_view text;
};
// A line of a list file made of its cells, in the order of their columns:
// each text at its column, cut to its width, with blanks before it (the
// line ends with the last text).  ListField reads each of them back.
std::string ListLine(std::initializer_list<ListCell> cells);

// One list file's records, one a line below its heading: the file, the
// most records it holds, the words for one record and for many, how a
// line is read (numbered from 1) and the faults of format of a line.  The
// colony and nation lists are read through one each.
template <class Row, std::size_t N>
struct ListFormat {
  std::string_view fileName;
  std::string_view record, records;
  Row (*parse)(std::string_view line, std::int16_t number);
  Faults (*faults)(std::string_view line);

  // Every record of the bytes, in file order, as ParseRecords reads them.
  std::vector<Row> rows(std::string_view bytes, std::string_view file,
                        LineFaults* found = nullptr) const {
    return ParseRecords<Row>(bytes, file, static_cast<int>(N), record, records, parse, faults,
                             found);
  }
  ListTable<Row, N> table(std::string_view bytes, std::string_view file) const {
    return ListTable<Row, N>::from(rows(bytes, file));
  }
  // The file read from `folder` (ReadDataFile's rules).
  ListTable<Row, N> read(std::string_view folder, std::string_view file) const {
    return table(ReadDataFile(folder, file), file);
  }
};

}  // namespace vg
