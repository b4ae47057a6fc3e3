// The list-file reader: a heading line and one record a line, with the faults
// of a line named by its number.
#include "app/data/list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/run_error.h"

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

  // One line up to its CR or LF; a CR is taken with the LF after it.
  std::size_t at = 0;
  auto readLine = [&] {
    std::string line;
    for (; at < bytes.size() && bytes[at] != kCR && bytes[at] != kLF; ++at) {
      if (line.size() < kLineChars) line.push_back(bytes[at]);
    }
    if (at < bytes.size()) {
      const bool cr = bytes[at] == kCR;
      ++at;
      if (cr && at < bytes.size() && bytes[at] == kLF) ++at;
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

std::vector<std::string> ListRecords(std::string_view bytes, std::string_view fileName,
                                     int capacity, std::string_view record,
                                     std::string_view records) {
  std::vector<std::string> lines = ListLines(bytes);
  if (lines.size() > static_cast<std::size_t>(capacity)) {
    // The heading is line 1, so record k is on line k + 1.
    throw vt::RunError(3, std::string(fileName) + " line " + std::to_string(capacity + 2) +
                              ": more than " + std::to_string(capacity) + " " +
                              std::string(records));
  }
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); }))
    throw vt::RunError(3, std::string(fileName) + ": no " + std::string(record) +
                              " after the heading line");
  return lines;
}

std::string LineFault::text(std::string_view fileName) const {
  return std::string(fileName) + " line " + std::to_string(line) + ": " + fault.text();
}

void RefuseLine(std::string_view fileName, const LineFault& fault) {
  throw vt::RunError(3, fault.text(fileName));
}

std::string_view ListField(std::string_view line, Column column) {
  std::size_t from = static_cast<std::size_t>(column.first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(column.width));
}

std::string ListLine(std::initializer_list<ListCell> cells) {
  std::string line;
  for (const ListCell& c : cells) {
    line.resize(std::max(line.size(), static_cast<std::size_t>(c.column.first - 1)), ' ');
    line += c.text.substr(0, static_cast<std::size_t>(c.column.width));
  }
  return line;
}

namespace {

[[noreturn]] void FileFault(const char* what, std::string_view fileName, int err) {
  throw vt::RunError(err == ENOENT ? 2 : err, std::string(what) + " " + std::string(fileName) +
                                                  ": " + std::strerror(err));
}

// Closes the descriptor it holds.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadDataFile(std::string_view folder, std::string_view fileName, std::size_t limit) {
  const std::string path = DataPath(folder, fileName);
  Descriptor file{-1};
  do {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) FileFault("cannot open", fileName, errno);
  std::string bytes;
  char buffer[16384];
  while (bytes.size() < limit) {
    std::size_t want = std::min(sizeof buffer, limit - bytes.size());
    ssize_t got = ::read(file.fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      FileFault("cannot read", fileName, errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace vg
