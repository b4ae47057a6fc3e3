// What the fuzz targets share: the shipped data files they start from and
// the way an input is cut into the several files a target reads.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vfuzz {

// This process's own temporary folder, removed when the process ends.
struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vortel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Between the parts of an input that holds several files.
inline constexpr std::string_view kSeparator = "\n--8<--\n";

// The input's parts at each separator; always `count` parts, the missing
// ones empty and anything after the last one in the last.
inline std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size,
                                      std::size_t count) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    std::size_t at = in.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(in.substr(0, at));
    in.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(in);
  parts.resize(count);
  return parts;
}

// A file of the shipped game data built for this fuzz build, read once.
inline const std::string& Shipped(const std::string& name) {
  static std::map<std::string, std::string> files;
  auto it = files.find(name);
  if (it == files.end()) {
    std::ifstream in(std::string(VORTEL_GAME_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    it = files.emplace(name, s.str()).first;
  }
  return it->second;
}

}  // namespace vfuzz
