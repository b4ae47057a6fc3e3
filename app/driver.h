// The generation driver: the fixed sequence of one run.
#pragma once

#include "app/dice.h"
#include "app/record.h"
#include "app/steps.h"
#include "console/console.h"

namespace vg {

// Runs one generation from the title pages to the closing page, taking the
// game data from `data` and appending the sheet to `outputFile`.
void Generate(vt::Console& con, Dice& dice, Character& ch, GameDataSource& data,
              std::string_view outputFile = OUTPUTFILE);

}  // namespace vg
