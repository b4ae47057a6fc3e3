// The generator's command line: GNU options read with getopt_long.
//
// Every option is one row of the table in command_line.cpp: its names, its
// argument, its line in --help and what it stores.  A new option is a new
// row (and, when it needs one, a new field of RunOptions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg {

// What the options ask of a run.
struct RunOptions {
  std::optional<std::uint64_t> seed;  // --seed: the dice's seed, else the time
  std::string dataFolder;             // --data: empty means search for it
  std::string outputFile;             // --output: empty means VRTLCHAR.TXT
  std::string jsonFile;               // --json: also the character as JSON
  std::optional<long long> batch;     // --batch: that many, with no screen
  std::optional<std::string> replay;  // --replay: a character code to make again
  std::optional<long long> takeBack;  // --take-back: answers handed back to the user
  // The questions a batch is told the answers of.
  int edition = 1;                    // --edition: 1 rulebook, 2 extended
  std::optional<bool> female;         // --gender
  std::optional<bool> frontier;       // --homeworld
  // --career NAME, or NAME:W,NAME:W: weights of the first career (one name
  // without a weight is weight 1), of every --career given, each career once.
  std::vector<std::pair<std::string, long long>> careers;
  // What a batch's characters must be: further seeds are drawn until one is.
  std::optional<std::pair<int, int>> age;            // --age A-B
  std::optional<std::pair<int, int>> terms;          // --terms A-B
  std::vector<std::pair<std::string, int>> skills;   // --skill NAME:LEVEL
  std::string nation;                                // --nation
  std::optional<long long> party;     // --party: characters in parties of N
  bool uniqueNames = false;           // --unique-names
  std::string player;                 // --player: the sheet's player row
  bool playerGiven = false;           // --player given (with --batch or --table)
  // --table: the dice from this phrase and --player's name (table_seed.h).
  std::optional<std::string> table;
  bool batchAnswers = false;          // any of the five given
};

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  RunOptions options;
  std::string problem;  // for UsageError: what was wrong, one line
};

// Reads argv (getopt_long may reorder its entries).  The first --help or
// --version wins over what follows it; the first fault ends the reading.
CommandLine ReadCommandLine(int argc, char** argv);

// A seed: a whole number 0..2^64-1 in decimal, leading zeros allowed.
// Returns the problem in `problem` when the text is refused.
std::optional<std::uint64_t> ReadSeed(std::string_view text, std::string& problem);

// The texts of --help and --version, and of a usage error (with its
// "Try ... --help" line), for the program started as `prog`.
std::string HelpText(const std::string& prog);
std::string VersionText(const std::string& prog, std::string_view version,
                        std::string_view buildWord);
std::string UsageErrorText(const std::string& prog, const std::string& problem);

}  // namespace vg
