// An output file of a command written whole or not at all: the bytes go to
// a temporary file beside the file named, which takes its place by a rename
// only once every byte is written, flushed and on the disk.  A device, a
// named pipe or a terminal is written in place and never removed, and so is
// standard output.
#pragma once

#include <string>
#include <string_view>

#include "base/file_writes.h"

namespace vt {

class WholeOutput {
 public:
  // The name that stands for standard output.
  static constexpr std::string_view kStandardOutput = "-";

  // Opens the output `name` ("-" or "" for standard output) at once, before
  // anything is made for it: a named pipe that no program reads is refused
  // without waiting.  Throws RunError (the error number, "cannot write
  // NAME: why") when it cannot be opened.
  explicit WholeOutput(const std::string& name, const FileCalls& calls = SystemFileCalls());
  // An output never committed leaves the file named as it was: its
  // temporary file is removed.
  ~WholeOutput();
  WholeOutput(const WholeOutput&) = delete;
  WholeOutput& operator=(const WholeOutput&) = delete;

  // Adds `bytes` to the output.  False once a write has failed: what
  // follows is dropped, and commit() reports the failure.
  bool write(std::string_view bytes);
  bool failed() const { return error_ != 0; }

  // Flushes the output, puts it on the disk and closes it.  Throws
  // RunError for the first write that failed, or for a failure of any of
  // these steps; the file named is then as it was.  Several outputs that
  // go together are each finished before any is committed.
  void finish();
  // Finishes the output when that is not done yet, then renames the
  // temporary file over the file named.  Throws RunError as finish() does,
  // and when the rename fails.
  void commit();

  // The file's name as messages show it ("standard output" for "-").
  const std::string& shownName() const { return shown_; }
  // Whether it is written in place (standard output, a device, a pipe).
  bool inPlace() const { return temp_.empty(); }

 private:
  bool flush();
  [[noreturn]] void fail(int err);
  void abandon();

  const FileCalls& calls_;
  std::string shown_;
  std::string target_;  // the file the temporary one is renamed to
  std::string temp_;    // empty: written in place
  int fd_ = -1;
  bool ownsFd_ = false;  // false for standard output
  bool finished_ = false;
  int slot_ = -1;        // the temporary file's place in the list of the signal handler
  int error_ = 0;
  std::string buffer_;
};

}  // namespace vt
