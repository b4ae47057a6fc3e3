// `vortelgen --batch N`: N characters with no screen, each page appended to
// the output file as the interactive run appends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/batch/batch.h"

namespace vg {

struct BatchRun {
  long long count = 0;
  BatchAnswers answers;
  std::optional<std::uint64_t> seed;  // the first character's dice seed
  std::string outputFile = "VRTLCHAR.TXT";
  std::string jsonFile;                // empty: no JSON Lines
  std::string dataFolder;              // empty: the current directory
  std::string version;
  std::string program = "vortelgen";
};

// Runs the batch; returns the exit status (0 done, 2 usage or missing data,
// 130 after Ctrl-C, else the number of the run-time error).  Messages and
// the summary go to standard error.
int RunBatch(const BatchRun& run);

// A file the batch appends to: each text in one write, wholly or (cut back
// after a failed or short write) not at all; the first text starts on a line
// of its own.  Opening creates the file when missing and never waits (a
// named pipe nobody reads is refused).  Throws vt::RunError with the errno.
class AppendFile {
 public:
  explicit AppendFile(const std::string& name);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  void write(std::string_view text);
  // Flushes to the disk (nothing to do for a pipe or a device).
  void sync();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
  bool regular_ = false;
  std::string lineEnd_;  // written before the first text
};

}  // namespace vg
