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

}  // namespace vg
