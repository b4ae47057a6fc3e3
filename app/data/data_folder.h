// Where the game data is looked for, and the user's own data folder.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// The seven files a data folder holds.
inline constexpr std::array<std::string_view, 7> DATAFILES = {
    "SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
    "LANGS.DAT",  "CLNYLIST.DAT", "EARTHNAT.DAT"};

// What the search looks at; an environment value is null when unset.
struct DataSearch {
  std::string option;               // --data DIR, empty when not given
  const char* vortelData = nullptr;  // $VORTEL_DATA
  std::string currentFolder;        // the current directory
  const char* xdgDataHome = nullptr;
  const char* home = nullptr;
  const char* xdgDataDirs = nullptr;
  std::string installed;            // the installed share/vortelgen, or empty
};

struct DataSearchResult {
  std::string folder;               // the folder to read, empty when none
  std::vector<std::string> tried;   // every folder looked at, in order
  std::string problem;              // when no folder: the error text
};

// The first folder that holds all seven files, in this order: --data;
// $VORTEL_DATA; the current folder; $XDG_DATA_HOME/vortelgen (or
// ~/.local/share/vortelgen); vortelgen in each of $XDG_DATA_DIRS (or
// /usr/local/share:/usr/share); the installed folder.  A folder named with
// --data or $VORTEL_DATA is the one wanted: when it lacks a file, the search
// stops there and says why.  `lacks` tells what a folder lacks (empty when
// it holds all seven files).
DataSearchResult FindDataFolder(const DataSearch& where,
                                const std::function<std::string(const std::string&)>& lacks);

// What `folder` lacks of the seven files: "does not exist", "is not a
// folder", "holds none of the seven files" or e.g. "lacks LANGS.DAT,
// CLNYLIST.DAT"; empty when each of the names is there (a file that cannot
// be read is the reading's to report).
std::string DataFolderLacks(const std::string& folder);

// The user's own data folder: $XDG_DATA_HOME/vortelgen, or
// $HOME/.local/share/vortelgen; empty when neither can be worked out.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

// The search as this process sees it (environment, current directory).
DataSearch DataSearchHere(const std::string& option, const std::string& installed);

}  // namespace vg
