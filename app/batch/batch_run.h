// `vortelgen --batch N`: N characters with no screen, each page appended to
// the output file as the interactive run appends it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  bool regular() const { return regular_; }

  // Texts can also wait, to go out many in one write.
  void add(std::string_view text);
  // The same for the text that `write` appends to the string it is given
  // (the waiting texts: it is made in place).
  template <class Writer>
  void addWith(Writer&& write) {
    startWaiting();
    write(waiting_);
    ends_.push_back(waiting_.size());
  }
  std::size_t waitingBytes() const { return waiting_.size(); }
  // Writes the waiting texts at once and forgets them.  When that fails, a
  // regular file is cut back and false returned (the texts still wait);
  // another file throws.
  bool writeWaiting();
  // Cuts a regular file back to what it held before the last writeWaiting.
  void cutBack();
  // Writes waiting text `k` (0 first) alone, as write does.
  void writeOne(std::size_t k);
  void forget();

 private:
  // Writes `text`; the errno of a failure (a regular file cut back), else 0.
  int put(std::string_view text);
  // Before the first waiting text: the line end the file lacks, if any.
  void startWaiting();

  std::string name_;
  int fd_ = -1;
  bool regular_ = false;
  std::string lineEnd_;  // written before the first text
  std::string waiting_;
  std::vector<std::size_t> ends_;  // of each waiting text in waiting_
  off_t before_ = 0;  // the size before the last writeWaiting
};

}  // namespace vg
