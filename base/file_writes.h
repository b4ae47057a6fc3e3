// The pieces of appending to a file that every way of saving a character
// shares: opening through signals, writing a text whole, cutting a failed
// write back, flushing, and holding off the file size signal.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// The two calls that put bytes into a file and onto the disk.  The system's
// are the only ones the programs use; a test takes their place to make a
// write fail where it wants (a full disk, a file at its size limit, a short
// write, an I/O error).
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual ssize_t write(int fd, const void* bytes, std::size_t count) const;
  virtual int fsync(int fd) const;
};
const FileCalls& SystemFileCalls();

// open(2) with mode 0666, tried again while a signal interrupts it; -1 with
// errno set when it fails.
int OpenRetrying(const std::string& name, int flags);

// Writes every byte of `text` to `fd`, going on after a signal and after a
// short write.  0 when all of it went, else the error number (EIO for a
// write that took nothing).  A pipe whose reader has gone is EPIPE; the
// SIGPIPE that comes with it is kept from the process by a PipeSignalHeld.
int WriteAll(int fd, std::string_view text, const FileCalls& calls = SystemFileCalls());

// An advisory lock on the whole of a file, which every program appending
// characters takes for as long as it appends and cuts back.  Another holder
// is waited for (through signals).  Where the system has no such locks (the
// web page's files, a file system that refuses them) the file is written
// unlocked, as it would be without them: false.
bool LockFile(int fd);
void UnlockFile(int fd);

// Cuts the file back to `size` bytes, as it was before a failed write.  A
// file that is no longer than that is left alone: a cut never lengthens a
// file (which would fill it with zero bytes).
void CutBack(int fd, off_t size);

// Flushes the file to the disk; 0 when done or when there is nothing to
// flush (a device or a pipe), else the error number.
int Sync(int fd, const FileCalls& calls = SystemFileCalls());

// While it lives, SIGPIPE is held back from the thread, so that a write into
// a pipe whose reader has gone is a failed write (EPIPE) like any other.
// `raised()` after such a write takes away the signal it raised, before it
// can end the process; one that was waiting already (sent from outside)
// stays for its handler.
class PipeSignalHeld {
 public:
  PipeSignalHeld();
  ~PipeSignalHeld();
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
  void raised();

 private:
#if !defined(__EMSCRIPTEN__)  // the web page has no signals to hold
  sigset_t pipe_{}, old_{};
  bool held_ = false, waiting_ = false;
#endif
};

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
