// The bracketed value fields and the browse loop of the two list browsers.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/console.h"

namespace vg {

// At column x, row y: the label (at most 26 characters), " [", the value (at
// most 26 characters) on blue, "]" on black, then the end of the line.
void ShowTextField(vt::Console& con, int x, int y, std::string_view label,
                   std::string_view value);

// The same with a number right-aligned in `width` with `decimals` digits
// after the point (no point when 0).
void ShowNumberField(vt::Console& con, int x, int y, std::string_view label,
                     double value, int width, int decimals);

// Shows entry list[position] (1-based table indices) with `showEntry` on
// every pass; Up and Down move without wrapping, Enter accepts.  Clears the
// screen and returns the chosen table index.
std::int16_t BrowseList(vt::Console& con,
                        const std::function<void(std::int16_t)>& showEntry,
                        std::span<const std::int16_t> list);

}  // namespace vg
