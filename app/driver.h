// The generation driver: the fixed sequence of one run.
#pragma once

#include "app/dice.h"
#include "app/record.h"
#include "app/steps.h"
#include "console/console.h"

namespace vg {

// Runs one generation from the title pages to the closing page.  The sheet
// is dated by `today`, asked when the sheet is made (tests fix the day).
void Generate(vt::Console& con, Dice& dice, Character& ch, SheetDate (*today)() = Today);

}  // namespace vg
