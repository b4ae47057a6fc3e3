#include "app/sheet/filing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/file_writes.h"

namespace vg {

namespace {

using vt::OpenRetrying;

// A file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; the error number of a failed close, or 0.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
  }

 private:
  int fd_;
};

std::string Reason(std::string_view fileName, int err) {
  const std::string name(fileName);
  struct stat st {};
  if (err == ENXIO && ::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    return "cannot write " + name + ": it is a named pipe that no program is reading";
  return "cannot write " + name + ": " + std::strerror(err);
}

// The kinds of file a page can go to: a file, a device such as a terminal,
// a pipe that a program reads.
bool Writable(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode) || S_ISFIFO(mode); }

constexpr const char* kWrongKind = "it is not a file, a character device or a pipe";

// What the file holds already: its number of line ends and how its last
// line ends.  Nothing is known when it cannot be read.
struct Tail {
  bool known = false;
  long lineEnds = 0;
  char last = '\n';  // '\n' also for an empty file
};

Tail ReadTail(const std::string& name, const struct stat& appending) {
  Tail t;
  Descriptor in(OpenRetrying(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!in.valid() || ::fstat(in.get(), &st) != 0 || st.st_dev != appending.st_dev ||
      st.st_ino != appending.st_ino)
    return t;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return t;
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') ++t.lineEnds;
    t.last = buf[n - 1];
  }
  t.known = true;
  return t;
}

}  // namespace

std::string SheetText(const vt::Screen& page) {
  std::string text;
  AppendSheetText(page, text);
  return text;
}

void AppendSheetText(const vt::Screen& page, std::string& out) {
  // Every row is copied whole into room kept for it and cut after.
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(vt::VHEIGHT) * (vt::VWIDTH + 2));
  for (int row = 1; row <= vt::VHEIGHT; ++row) {
    at += page.CopyOutString(row, out.data() + at);
    out[at++] = '\r';
    out[at++] = '\n';
  }
  out.resize(at);
}

// The file is opened for appending in the same call that creates it, so an
// existing file can never be emptied; the page goes in one piece and is
// flushed to disk before the run goes on, so the closing page's "saved" is
// true.
Filed FileCharacter(const vt::Screen& page, std::string_view fileName) {
  const std::string text = SheetText(page);
  const std::string name(fileName);
  auto fail = [&](int err, const std::string& reason = {}) {
    throw SaveError(err, reason.empty() ? Reason(fileName, err) : reason, text);
  };
  // A write past the file size limit fails rather than ending the process.
  const vt::FileSizeSignalIgnored sizeSignal;

  // Never waits: a pipe that no program reads is refused at once (ENXIO).
  constexpr int kAppend = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  int opened = OpenRetrying(name, kAppend);
  bool created = false;  // then a failed save takes the file away again
  if (opened < 0 && errno == ENOENT) {
    opened = OpenRetrying(name, kAppend | O_CREAT | O_EXCL);
    created = opened >= 0;
    if (opened < 0 && errno == EEXIST) opened = OpenRetrying(name, kAppend | O_CREAT);
  }
  Descriptor fd(opened);
  if (!fd.valid()) fail(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(errno);
  if (!Writable(st.st_mode)) fail(EINVAL, "cannot write " + name + ": " + kWrongKind);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);

  Filed filed{name, std::nullopt};
  std::string out;
  const bool regular = S_ISREG(st.st_mode);
  if (regular) {
    const Tail tail = ReadTail(name, st);
    if (tail.known) {
      // The page starts on a line of its own.
      if (tail.last == '\r') out = "\n";
      else if (tail.last != '\n') out = "\r\n";
      filed.page = (tail.lineEnds + (out.empty() ? 0 : 1)) / vt::VHEIGHT + 1;
    }
  }
  out += text;

  // Cuts the file back to what it held before, then reports.
  auto undo = [&](int err) {
    if (regular) {
      vt::CutBack(fd.get(), st.st_size);
      if (created) ::unlink(name.c_str());
    }
    fail(err);
  };
  if (const int err = vt::WriteAll(fd.get(), out); err != 0) undo(err);
  if (const int err = vt::Sync(fd.get()); err != 0) undo(err);
  if (const int err = fd.close(); err != 0) fail(err);
  return filed;
}

void CheckOutputFile(std::string_view fileName) {
  const std::string name(fileName);
  auto fail = [&](int err, const std::string& reason = {}) {
    throw vt::RunError(err, reason.empty() ? Reason(fileName, err) : reason);
  };
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!Writable(st.st_mode)) fail(EINVAL, "cannot write " + name + ": " + kWrongKind);
    // A pipe is not opened yet: a program reading it would take the close
    // for the end of its input.
    if (S_ISFIFO(st.st_mode)) {
      if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
      return;
    }
    Descriptor fd(OpenRetrying(name, O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) fail(errno);
    return;
  }
  if (errno != ENOENT) fail(errno);
  // Not there yet: the folder must take a new file.
  std::filesystem::path folder = std::filesystem::path(name).parent_path();
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0) fail(errno);
  if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) fail(errno);
}

}  // namespace vg
