// Checking a folder of the data files against what the generator relies on
// (faults) and against the content rules of the shipped data (warnings).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/data/game_facts.h"

namespace vd {

// The earliest birth year a character can have.
inline constexpr int OLDESTBIRTHYEAR = 2338;

// What a check finds, one line each, naming the file and the record or line.
// A fault is what the generator cannot run correctly with: a file missing or
// short, a value of the files' format that the load refuses (the same line
// the generator would print), no career or no background skill for an
// origin, NAMES.DAT unreadable or without the names a batch may need.  A warning is a content rule of the shipped data that a
// house rule may well break (enough careers, the careers the rules name,
// names that match between the files, a colony for every homeworld, ...):
// the generator runs correctly without it.
struct Findings {
  std::vector<std::string> faults;
  std::vector<std::string> warnings;

  void fault(std::string line) { faults.push_back(std::move(line)); }
  void warn(std::string line) { warnings.push_back(std::move(line)); }
};

// The findings of a folder; both lists empty when it passes.
Findings CheckFolder(const std::string& folder);

// The line `check` ends with on the standard error, "<prog>: 2 faults and
// 1 warning in <folder>\n"; nothing when there is neither.
std::string CheckSummary(const std::string& prog, const std::string& folder, const Findings& found);

}  // namespace vd
