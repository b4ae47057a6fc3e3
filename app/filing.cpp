#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/steps.h"
#include "console/run_error.h"

namespace vg {

namespace {

[[noreturn]] void Fail(std::string_view fileName, int err) {
  throw vt::RunError(err, "cannot write " + std::string(fileName) + ": " + std::strerror(err));
}

}  // namespace

// The page is appended in one piece and flushed to disk before the run goes
// on, so the file never holds half a page and the closing page's "saved" is
// true.  The file is opened for appending in the same call that creates it,
// so an existing file can never be emptied.
std::string SheetText(const vt::Screen& page) {
  std::string text;
  text.reserve(static_cast<std::size_t>(vt::VHEIGHT) * 82);
  for (int row = 1; row <= vt::VHEIGHT; ++row) {
    page.AppendOutString(row, text);
    text += "\r\n";
  }
  return text;
}

void FileCharacter(const vt::Screen& page, std::string_view fileName) {
  const std::string text = SheetText(page);

  const std::string name(fileName);
  int fd = -1;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(fileName, errno);

  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      Fail(fileName, err);
    }
    if (n == 0) {
      ::close(fd);
      Fail(fileName, EIO);
    }
    done += static_cast<std::size_t>(n);
  }
  // A file that cannot be synced (a device or a pipe) has nothing to flush.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int err = errno;
    ::close(fd);
    Fail(fileName, err);
  }
  if (::close(fd) != 0 && errno != EINTR) Fail(fileName, errno);
}

}  // namespace vg
