// Appending to a file through the system's calls, whole or not at all.
#include "base/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

// Wraps the system calls used in appending to a file. WriteAll and Sync go through a FileCalls
// object, whose methods a subclass can override, while opening and cutting back call the system
// directly. WriteAll and Sync return the error number; OpenRetrying leaves it in errno.
ssize_t FileCalls::write(int fd, const void* bytes, std::size_t count) const {
  return ::write(fd, bytes, count);
}

int FileCalls::fsync(int fd) const { return ::fsync(fd); }

const FileCalls& SystemFileCalls() {
  static const FileCalls calls;
  return calls;
}

int OpenRetrying(const std::string& name, int flags) {
  int fd = -1;
  do fd = ::open(name.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int WriteAll(int fd, std::string_view text, const FileCalls& calls) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = calls.write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Trying again after a write of nothing could loop forever, and errno is not set here.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void CutBack(int fd, off_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= size) return;
  int r;
  do r = ::ftruncate(fd, size);
  while (r != 0 && errno == EINTR);
}

int Sync(int fd, const FileCalls& calls) {
  // errno counts only after a failed call, so the result is tested first.
  return calls.fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0;
}

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &old_);
}

// Puts back the handling saved at construction, which is process-wide, so nested objects must end
// in reverse order.
FileSizeSignalIgnored::~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &old_, nullptr); }

}  // namespace vt
