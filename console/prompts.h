// The screen header, instruction lines, the Enter prompt and the bracketed
// field editor that every screen is built from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "base/text_files.h"
#include "console/console.h"

namespace vt {

// The build word of the title line ("FAST" or "SLOW"), set once by main.
void SetBuildWord(std::string_view word);
const std::string& BuildWord();
std::string TitleLine();

inline constexpr std::string_view PROMPTPREFIX = "Press enter/return key ";

// Clears the screen, title on row 1, row 2 empty; white on black after.
void Header(Console& con);
// One light cyan line (at most 80 characters), colour back to white.
void Instruct(Console& con, std::string_view text);
// Shows the prompt (when `show`) and waits for a plain Enter.
void ReturnKey(Console& con, std::string_view text, bool show);

// Bracketed field editor at column x, row y of the opening bracket.
void GetField(Console& con, int x, int y, vt::String80& text, int maxLen,
              bool numeric, std::int16_t& value, std::int16_t& code);

}  // namespace vt
