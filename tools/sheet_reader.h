// Reading saved character sheets (VRTLCHAR.TXT) back into characters: the
// page layout of the sheet, read field by field.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/core/sheet_date.h"
#include "base/file_bytes.h"

namespace vd {

// A row of a page that does not follow the layout.
struct SheetFault : std::runtime_error {
  SheetFault(int atRow, const std::string& what) : std::runtime_error(what), row(atRow) {}
  int row;
};

struct ReadSheet {
  vg::Character character;
  vg::SheetDate date;
};

// One page: its 66 lines, without their CR LF.  Throws SheetFault.
ReadSheet ReadPage(const std::vector<std::string>& lines);

// A page of a sheet file that does not read, or lines that are no page.
struct PageFault {
  int page;   // its number in the file, from 1; 0 for blank lines between pages
  int row;    // the row of the page, from 1 (0 with page 0)
  long line;  // the line of the file where the fault is, from 1
  // In the page's own terms: "row R: ..." (page 0: "line L: ...").
  std::string what;
  // Where in the file and what: "page 2 row 10 (line 76): ...", for a torn
  // page "page 2 (lines 67-131) has 65 rows, not 66".
  std::string message;
  int tornRows = 0;  // the rows of a torn page (fewer than 66); 0 for any other fault
};

// A page: its number and its first line's in the file (from 1), its lines.
using PageSink =
    std::function<void(int page, long firstLine, const std::vector<std::string>& lines)>;
using SheetSink = std::function<void(int page, const ReadSheet&)>;
using FaultSink = std::function<void(const PageFault&)>;
// A remark on the file as a whole (its line ends), after its last page.
using NoteSink = std::function<void(const std::string&)>;

// The pages of a file's bytes, in order, as their 66 lines without their
// line ends: `onPage` for each, `onFault` for one with a line that does not
// end in CR LF, or that is torn (fewer rows than 66).  A page begins on the
// line before its title row ("VORTEL CHARACTER DATA" at column 10), so a
// torn page costs no later page.  A page whose lines all end in LF alone is
// read as if they ended in CR LF; `onNote` then says so once.
void SplitPages(std::string_view bytes, const PageSink& onPage, const FaultSink& onFault,
                const NoteSink& onNote = nullptr);
// The same for a file read a window at a time: a file of any length takes
// the memory of a page or two.  Throws std::runtime_error when a read fails.
void SplitPages(const vt::FileBytes& bytes, const PageSink& onPage, const FaultSink& onFault,
                const NoteSink& onNote = nullptr);

// The same, each page's lines as views of `bytes`.
using PageViewSink =
    std::function<void(int page, long firstLine, const std::vector<std::string_view>& lines)>;
void SplitPageViews(std::string_view bytes, const PageViewSink& onPage, const FaultSink& onFault,
                    const NoteSink& onNote = nullptr);

// Every page of a file's bytes, in order: `onSheet` for a page that reads,
// `onFault` for one that does not, as SplitPages splits them.
void ReadSheets(std::string_view bytes, const SheetSink& onSheet, const FaultSink& onFault,
                const NoteSink& onNote = nullptr);
// The same for a file read a window at a time.
void ReadSheets(const vt::FileBytes& bytes, const SheetSink& onSheet, const FaultSink& onFault,
                const NoteSink& onNote = nullptr);

// The fault of page `page`, whose first line is line `firstLine` of its file,
// at `row`, as a page's fault (`what` "row R: ...").
PageFault FaultOfPage(int page, long firstLine, int row, const std::string& what);

// The one-line summary of a character.
std::string SheetSummary(int page, const vg::Character& ch);

}  // namespace vd
