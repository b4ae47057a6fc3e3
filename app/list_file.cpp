#include "app/list_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "console/run_error.h"

namespace vg {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfData = 26;
constexpr std::size_t kLineChars = 255;

}  // namespace

std::string DataPath(std::string_view folder, std::string_view fileName) {
  if (folder.empty()) return std::string(fileName);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path + std::string(fileName);
}

std::vector<std::string> ListLines(std::string_view bytes) {
  std::size_t end = bytes.find(kEndOfData);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);

  // One line up to its CR, which is taken with the LF after it.
  std::size_t at = 0;
  auto readLine = [&] {
    std::string line;
    for (; at < bytes.size() && bytes[at] != kCR; ++at) {
      if (line.size() < kLineChars) line.push_back(bytes[at]);
    }
    if (at < bytes.size()) {
      ++at;
      if (at < bytes.size() && bytes[at] == kLF) ++at;
    }
    return line;
  };

  readLine();  // the heading
  // The end of the data is looked for after each line, so there is always
  // at least one line, and a line end closing the last line adds none.
  std::vector<std::string> lines;
  do {
    lines.push_back(readLine());
  } while (at < bytes.size());
  return lines;
}

std::string_view ListField(std::string_view line, Column column) {
  std::size_t from = static_cast<std::size_t>(column.first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(column.width));
}

std::string ReadListFile(std::string_view folder, std::string_view fileName) {
  std::string name(fileName);
  std::ifstream in(DataPath(folder, fileName), std::ios::binary);
  if (!in) {
    int err = errno;
    throw vt::RunError(2, "cannot open " + name + ": " +
                              std::strerror(err != 0 ? err : ENOENT));
  }
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace vg
