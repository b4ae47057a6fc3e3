// Highlight-bar menus, bars and boxes.  The menu never writes text: it only
// recolours cells that are already on the screen.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace vt {

inline constexpr std::uint8_t MENUFORE = color::White;
inline constexpr std::uint8_t MENUBACK = color::Black;
inline constexpr std::uint8_t BARBACK = color::Blue;
inline constexpr std::uint8_t BORDER = color::LightGray;
inline constexpr std::uint8_t BORDERBACK = color::Black;
inline constexpr std::uint8_t NORMALATTR = MENUBACK * 16 + MENUFORE;  // $0F
inline constexpr std::uint8_t BARATTR = BARBACK * 16 + MENUFORE;      // $1F

// Box characters (code page 437): top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical.
inline constexpr std::uint8_t BORDERCHARS[2][6] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
};

// Waits for a key; an extended key returns its scan code with `extended` set.
std::uint8_t GetKey(Console& con, bool& extended);

// Recolours columns x..xEnd of row y (absolute); characters are untouched.
void MakeBar(Console& con, int x, int y, int xEnd, std::uint8_t attr);

// Draws a single (style 1) or double (style 2) box through the cursor.
void MakeBorder(Console& con, int x1, int y1, int x2, int y2, int style);

// Moves a blue bar over `count` lines from row y, columns x..x+width-1,
// until Enter; returns the chosen line, 1..count.
std::uint8_t ActiveMenu(Console& con, int x, int y, int width, int count);

}  // namespace vt
