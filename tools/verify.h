// vortel-data verify: every character of a JSON Lines file made again from
// its character code, and compared with its line (and with its page in a
// sheet file, when one is given).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/game_data.h"

namespace vd {

struct Verified {
  long long characters = 0;  // lines read
  long long differing = 0;   // lines with a difference (or that could not be made)
};

// Makes every line of `lines` (a JSON Lines file's bytes) again on `data`
// (read from `dataFolder`) and compares the page and the line; `sheets`, a
// sheet file's bytes, holds the pages in the order of the lines.  Each
// difference goes to `report` as one line naming the character (its line
// number and name) and the first row or field that differs.  Throws
// vt::RunError when the character cannot be filed in the temporary folder.
Verified VerifyCharacters(std::string_view lines, const std::optional<std::string>& sheets,
                          const vg::GameData& data, const std::string& dataFolder,
                          const std::function<void(const std::string&)>& report);

// `vortel-data verify [--data DIR] FILE.jsonl [SHEETS.TXT]` with `args` the
// words after "verify"; returns the exit status (0 all made again, 1 a
// difference or a file that cannot be read, 2 a bad command line).
int VerifyCommand(const std::string& prog, const std::vector<std::string>& args);

}  // namespace vd
