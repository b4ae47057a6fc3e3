// vortel-data verify: every character of a JSON Lines file made again from
// its character code, and compared with its line (and with its page in a
// sheet file, when one is given).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/record.h"
#include "app/data/game_data.h"
#include "app/sheet/character_code.h"

namespace vd {

struct Verified {
  long long characters = 0;  // lines read
  long long differing = 0;   // lines with a difference (or that could not be made)
  long long pages = 0;       // pages of the sheet file (a short last one too)
  long long pageFaults = 0;  // pages no line vouches for, or not whole
  long long strays = 0;      // runs of blank lines before or between pages
};

// The file a report is about.
enum class FaultIn { Lines, Sheets };

// The deepest a character's line nests its objects and arrays
// (attributes.strength.zeroG: four levels); a line nested deeper is
// refused before it is parsed.
inline constexpr int kDeepestLine = 4;

// Makes every line of `lines` (a JSON Lines file's bytes, its lines ended
// by LF or CR LF) again on `data` (read from `dataFolder`), in memory, and
// compares the page and the line.  Every field of the line is compared but
// a batch's "party", which no code holds.  `sheets`, a sheet file's bytes,
// holds the pages in the order of the lines: page N is line N's, and a page
// beyond the lines is one that no line vouches for.  The pages are split as
// the sheet readers split them (SplitPages): a torn page keeps its number
// and costs no later page, and pages of LF line ends are read as if they
// were CR LF, `note` then saying so once.  Each difference goes to `report`
// as one line naming the character (its line number and name), or the
// page, and where the first row or field differs.
// `seen`, when given, is told of every line once it is gone through: with
// its code and the character made again from it when it could be made, and
// the name and the player's name it was filed with, read as verify read it.
struct MadeAgain {
  std::size_t index = 0;                 // the line's, from 0
  std::string_view line;                 // as filed, without its line end
  const vg::CodeContent* code = nullptr;  // the code read from it, when made again
  const vg::Character* character = nullptr;
  bool asFiled = false;                  // made again as filed (page and line)
  bool json = false;                     // the line is an object of JSON
  std::string_view name, player;         // its "name" and "player", when texts
};
Verified VerifyCharacters(std::string_view lines, const std::optional<std::string>& sheets,
                          const vg::GameData& data, const std::string& dataFolder,
                          const std::function<void(FaultIn, const std::string&)>& report,
                          const std::function<void(const std::string&)>& note = nullptr,
                          const std::function<void(const MadeAgain&)>& seen = {});

// What `vortel-data verify` was asked to do.
struct VerifyFiles {
  std::string dataFolder;             // --data; empty: looked for as vortelgen does
  std::string lines;                  // the JSON Lines file
  std::optional<std::string> sheets;  // the sheet file
};

// The game data the characters are made again with: the folder `asked`
// (--data), or the one vortelgen would find; nothing after a line on
// stderr when there is none.
struct DataToMakeWith {
  std::string folder;
  std::unique_ptr<vg::GameData> data;
};
std::optional<DataToMakeWith> LoadDataToMakeWith(const std::string& prog, const std::string& asked);

// `vortel-data verify`: returns the exit status (0 all made again as
// filed, 1 a difference or a file that cannot be read).
int VerifyCommand(const std::string& prog, const VerifyFiles& files);

}  // namespace vd
