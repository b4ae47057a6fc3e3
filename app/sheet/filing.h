// Appending the character's page to the output file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "console/virtual_screen.h"

namespace vg {

inline constexpr std::string_view OUTPUTFILE = "VRTLCHAR.TXT";

// Where a page went.
struct Filed {
  std::string file;          // the output file, as named
  std::optional<long> page;  // its page number in the file, when the file
                             // is a regular one that could be read
};

// A save that failed: the page that was not saved travels with the error,
// so that it can still be shown to the user.
struct SaveError : vt::RunError {
  SaveError(int err, const std::string& reason, std::string unsaved)
      : vt::RunError(err, reason), page(std::move(unsaved)) {}
  std::string page;  // the bytes the file should have received
};

// The 66 rows of `page` as the file holds them: trailing blanks removed,
// a blank row as one blank, each line ended by CR LF.
std::string SheetText(const vt::Screen& page);
// The same appended to `out`.
void AppendSheetText(const vt::Screen& page, std::string& out);

// Appends the page to `fileName`, creating it when missing.  The page is
// wholly appended or not at all: a failed or short write cuts a regular
// file back to its length before.  When the file's last line has no line
// end, one is written first.  Opening never waits: a named pipe that no
// program reads is refused at once.  Throws SaveError with the system's
// error number.
Filed FileCharacter(const vt::Screen& page, std::string_view fileName = OUTPUTFILE);

// Before the run: that `fileName` can be appended to, or created in its
// folder, without creating or changing anything.  Throws vt::RunError with
// the system's error number and the line a failed save would give.
void CheckOutputFile(std::string_view fileName = OUTPUTFILE);

}  // namespace vg
