// The pieces of appending a page to a file that the interactive run and the
// batch share: opening through signals, writing a text whole, cutting a
// failed write back, flushing, and holding off the file size signal.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <string_view>

namespace vt {

// open(2) with mode 0666, tried again while a signal interrupts it; -1 with
// errno set when it fails.
int OpenRetrying(const std::string& name, int flags);

// Writes every byte of `text` to `fd`, going on after a signal.  0 when all
// of it went, else the error number (EIO for a write that took nothing).
int WriteAll(int fd, std::string_view text);

// Cuts the file back to `size` bytes, as it was before a failed write.
void CutBack(int fd, off_t size);

// Flushes the file to the disk; 0 when done or when there is nothing to
// flush (a device or a pipe), else the error number.
int Sync(int fd);

// While it lives, a write past the file size limit fails (EFBIG) instead of
// ending the process.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
};

}  // namespace vt
