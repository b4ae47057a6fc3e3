// The two-line menu that asks whether the dice or the user roll.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace vg {

// Header, the question, "Determine Randomly" / "User Enters Rolls"; returns
// 1 (the dice) or 2 (the user enters the rolls).
std::uint8_t AskRollMethod(vt::Console& con, std::string_view question);

}  // namespace vg
