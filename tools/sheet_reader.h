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

// The pages of a file's bytes, in order, as their 66 lines without the
// CR LF: `onPage` for each, `onFault` (page number, row, what) for one with
// a line that does not end in CR LF, or a last page that is short.
void SplitPages(std::string_view bytes,
                const std::function<void(int page, const std::vector<std::string>& lines)>& onPage,
                const std::function<void(int page, int row, const std::string&)>& onFault);
// The same for a file read a window at a time: a file of any length takes
// the memory of a page or two.  Throws std::runtime_error when a read fails.
void SplitPages(const vt::FileBytes& bytes,
                const std::function<void(int page, const std::vector<std::string>& lines)>& onPage,
                const std::function<void(int page, int row, const std::string&)>& onFault);

// Every page of a file's bytes, in order: `onSheet` for a page that reads,
// `onFault` (page number, row, what) for one that does not.  A file whose
// length is not whole pages ends with a fault for its last page.
void ReadSheets(std::string_view bytes,
                const std::function<void(int page, const ReadSheet&)>& onSheet,
                const std::function<void(int page, int row, const std::string&)>& onFault);
// The same for a file read a window at a time.
void ReadSheets(const vt::FileBytes& bytes,
                const std::function<void(int page, const ReadSheet&)>& onSheet,
                const std::function<void(int page, int row, const std::string&)>& onFault);

// The one-line summary of a character.
std::string SheetSummary(int page, const vg::Character& ch);

}  // namespace vd
