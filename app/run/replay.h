// A run made again from its character code, with no screen: the run's
// answers are played into Generate through the scripted backend, with the
// code's seed and day, and the character is filed as the run filed it.
#pragma once

#include <string>

#include "app/data/game_data.h"
#include "app/run/character_code.h"
#include "app/run/driver.h"
#include "app/run/record.h"
#include "app/sheet/filing.h"
#include "base/run_error.h"

namespace vg {

// A code refused: status 2 and the one line that says why.
struct CodeRefused : vt::RunError {
  explicit CodeRefused(const std::string& why) : vt::RunError(2, why) {}
};

// Why the code cannot be made again on `data` (read from `folder`), in one
// line; empty when it can.
std::string ReplayRefusal(const CodeContent& code, const GameData& data,
                          const std::string& folder);

// Makes the run of `code` again into `ch` and files it through `filing`.
// `source` is SeededSource(code.seed), the one `filing` was given.  Throws
// CodeRefused when the answers do not make one whole run (too few of them,
// or some left over), SaveError and vt::RunError as a run does.
RunEnd Replay(const CodeContent& code, const GameData& data, SeededSource& source,
              RunFiling& filing, Character& ch);

}  // namespace vg
