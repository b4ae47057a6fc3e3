// Keys of a web browser (the names of KeyboardEvent.key) as the DOS key
// bytes the program reads.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

namespace vt {

// Appends the bytes of the key named `key` to `out`: a zero byte and a scan
// code for the arrows, Home/End/PgUp/PgDn, Insert/Delete and F1..F10; one
// byte for Enter, Backspace, Tab, Escape and a typed character (its code
// page 437 byte).  Returns false, appending nothing, for a key the program
// has no use for (Shift, F11, a character outside the code page).
bool BrowserKeyBytes(std::string_view key, std::deque<std::uint8_t>& out);

}  // namespace vt
