// The two-line menu that asks whether the dice or the user roll, and the
// prompt for a roll the user made.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace vg {

// Header, the question, "Determine Randomly" / "User Enters Rolls"; returns
// 1 (the dice) or 2 (the user enters the rolls).
std::uint8_t AskRollMethod(vt::Console& con, std::string_view question);

// A roll the user made, asked on `row`: `instruction` on row 7, `label` at the
// start of the row and a two-column field at `column`.  Asked again until
// `read` makes of the entry a number from `least` to `most`.
std::int16_t AskRolledNumber(vt::Console& con, std::string_view instruction, int row,
                             std::string_view label, int column,
                             std::int16_t (*read)(std::string_view), std::int16_t least,
                             std::int16_t most);

}  // namespace vg
