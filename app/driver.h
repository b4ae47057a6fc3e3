// The generation driver: the fixed sequence of one run.
#pragma once

#include "app/dice.h"
#include "app/record.h"
#include "app/steps.h"
#include "console/console.h"

namespace vg {

// Runs one generation from the title pages to the closing page; returns the
// date the sheet carries.
SheetDate Generate(vt::Console& con, Dice& dice, Character& ch);

}  // namespace vg
