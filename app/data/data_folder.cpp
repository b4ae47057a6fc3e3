// The search for the data folder and the user's own data folder.
#include "app/data/data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vg {

namespace {

// An environment value that counts: set and not empty.
bool Given(const char* value) { return value != nullptr && *value != '\0'; }

// Only absolute folders count in the XDG variables; a relative one would
// depend on wherever the program happens to be started.
bool Absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string Join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  return out + std::string(name);
}

std::string List(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace

std::string DataFolderLacks(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "does not exist";
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  std::vector<std::string> missing;
  for (std::string_view name : DATAFILES) {
    // Whatever stands under the name counts: a file that cannot be read is
    // reported by the reading, with the system's reason.
    if (::stat(Join(folder, name).c_str(), &st) != 0) missing.emplace_back(name);
  }
  if (missing.size() == DATAFILES.size()) return "holds none of the seven files";
  return missing.empty() ? std::string() : "lacks " + List(missing);
}

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  if (Given(xdgDataHome) && Absolute(xdgDataHome)) return Join(xdgDataHome, "vortelgen");
  if (Given(home) && Absolute(home)) return Join(home, ".local/share/vortelgen");
  return {};
}

DataSearchResult FindDataFolder(const DataSearch& where,
                                const std::function<std::string(const std::string&)>& lacks) {
  DataSearchResult result;
  // A folder the user named is the one wanted, whole or not.
  auto named = [&](const std::string& folder, const std::string& how) {
    result.tried.push_back(folder);
    const std::string why = lacks(folder);
    if (why.empty()) {
      result.folder = folder;
    } else {
      result.problem = "the game data folder " + folder + " (" + how + ") " + why;
    }
    return result;
  };
  if (!where.option.empty()) return named(where.option, "--data");
  if (Given(where.vortelData)) return named(where.vortelData, "VORTEL_DATA");

  const std::string user = UserDataFolder(where.xdgDataHome, where.home);
  std::vector<std::string> candidates = {where.currentFolder, user};
  std::string dirs = Given(where.xdgDataDirs) ? where.xdgDataDirs : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (Absolute(dir)) candidates.push_back(Join(dir, "vortelgen"));
    start = end + 1;
  }
  candidates.push_back(where.installed);
  std::vector<std::string> seen;
  for (const std::string& c : candidates) {
    if (c.empty()) continue;
    std::string plain = std::filesystem::path(c).lexically_normal().string();
    if (plain.size() > 1 && plain.back() == '/') plain.pop_back();
    if (std::find(seen.begin(), seen.end(), plain) != seen.end()) continue;
    seen.push_back(plain);
    const std::string why = lacks(c);
    if (why.empty()) {
      result.folder = c;
      result.tried.push_back(c);
      return result;
    }
    // A folder that holds some of the files, or is no folder, is worth a word.
    const bool plainlyNot = why == "does not exist" || why == "holds none of the seven files";
    result.tried.push_back(plainlyNot ? c : c + " (" + why + ")");
  }
  result.problem = "no folder holds the seven game data files (" +
                   std::string(DATAFILES[0]) + " ... " + std::string(DATAFILES[6]) +
                   "); looked in " + List(result.tried) +
                   ". Install the game, build the data with 'vortel-data build SRC' "
                   "(it goes to " + (user.empty() ? std::string("~/.local/share/vortelgen") : user) +
                   "), or name a folder with --data DIR";
  return result;
}

DataSearch DataSearchHere(const std::string& option, const std::string& installed) {
  DataSearch where;
  where.option = option;
  where.vortelData = std::getenv("VORTEL_DATA");
  std::error_code ec;
  where.currentFolder = std::filesystem::current_path(ec).string();
  if (ec) where.currentFolder = ".";
  where.xdgDataHome = std::getenv("XDG_DATA_HOME");
  where.home = std::getenv("HOME");
  where.xdgDataDirs = std::getenv("XDG_DATA_DIRS");
  where.installed = installed;
  return where;
}

}  // namespace vg
