// The generation driver: the fixed sequence of one run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/core/sheet_date.h"
#include "app/sheet/filing.h"
#include "console/console.h"

namespace vg {

struct GameData;

// Runs one generation from the title pages to the closing page, taking the
// game data from `data` and filing the character through `filing` before
// the closing page.  The sheet is dated by `today`, asked when the sheet is
// made (tests and a replay fix the day).  The keys read up to the sheet go
// into the character code (see character_code.h).
struct RunEnd {
  SheetDate date;  // the sheet's date
  Filed filed;     // where the page went
};
// How far a run went, kept by the caller so that a run that ends before
// filing (an interruption, a failed save) can still say what it had.
struct RunProgress {
  std::vector<std::uint8_t> keys;  // the keys read for the code so far
  bool answered = false;           // all of them: the run reached its sheet
  std::optional<SheetDate> date;   // the sheet's date, once the sheet is made
  bool filed = false;              // the character is filed
};
// With `progress` the run keeps it as it goes.
RunEnd Generate(vt::Console& con, Dice& dice, Character& ch, const GameData& data,
                RunFiling& filing, const std::function<SheetDate()>& today = Today,
                RunProgress* progress = nullptr);

}  // namespace vg
