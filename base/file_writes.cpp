// Appending to a file through the system's calls, whole or not at all.
#include "base/file_writes.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

// The web page's file system has neither locks nor pipes whose readers go.
#if defined(__EMSCRIPTEN__)
#define VT_FILE_LOCKS 0
#define VT_PIPE_SIGNAL 0
#else
#include <sys/file.h>
#define VT_FILE_LOCKS 1
#define VT_PIPE_SIGNAL 1
#endif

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

bool LockFile(int fd) {
#if VT_FILE_LOCKS
  int r;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  return r == 0;
#else
  (void)fd;
  return false;
#endif
}

void UnlockFile(int fd) {
#if VT_FILE_LOCKS
  ::flock(fd, LOCK_UN);
#else
  (void)fd;
#endif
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

PipeSignalHeld::PipeSignalHeld() {
#if VT_PIPE_SIGNAL
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  held_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  // Only a signal held back already can be waiting now.
  if (held_ && sigismember(&old_, SIGPIPE) == 1) {
    sigset_t pending;
    sigemptyset(&pending);
    waiting_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
#endif
}

PipeSignalHeld::~PipeSignalHeld() {
#if VT_PIPE_SIGNAL
  if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
#endif
}

void PipeSignalHeld::raised() {
#if VT_PIPE_SIGNAL
  if (!held_ || waiting_) return;
  const int saved = errno;
  const struct timespec none {};
  while (::sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
  }
  errno = saved;
#endif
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
