// `vortelgen --batch N`: N characters with no screen, each page appended to
// the output file as the interactive run appends it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch/batch.h"

namespace vg {

// What every character of a batch must be; names match in any case.
struct BatchFilter {
  std::optional<std::pair<int, int>> age;           // lowest and highest age
  std::optional<std::pair<int, int>> terms;         // terms served in all
  std::vector<std::pair<std::string, int>> skills;  // each at that level or higher
  std::string nation;                               // empty: any
  bool any() const { return age || terms || !skills.empty() || !nation.empty(); }
};

struct BatchRun {
  long long count = 0;
  BatchAnswers answers;
  std::optional<std::uint64_t> seed;  // the first character's dice seed
  std::string outputFile = "VRTLCHAR.TXT";
  std::string jsonFile;                // empty: no JSON Lines
  std::string dataFolder;              // empty: the current directory
  std::string version;
  std::string program = "vortelgen";
  // The first career drawn by these weights for each character (names in
  // any case); empty: the chooser's.  Takes the place of answers.career.
  std::vector<std::pair<std::string, long long>> careers;
  // With a filter, a character is the first of the next seeds that fits,
  // drawn at most `drawLimit` times.
  BatchFilter filter;
  long long drawLimit = 10000;
  // Parties of `party` characters (0: none): different first careers while
  // there are more, different names, a table of each on standard output.
  long long party = 0;
  bool uniqueNames = false;  // no full name twice in the batch
};

// Runs the batch; returns the exit status (0 done, 2 usage or missing data,
// 130 after Ctrl-C, else the number of the run-time error).  Messages and
// the summary go to standard error.
int RunBatch(const BatchRun& run);

}  // namespace vg
