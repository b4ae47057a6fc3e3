// Keys of a web browser, named as KeyboardEvent.key names them, as the
// bytes the key decoder reads: the page is one more terminal, whose key
// strings are those below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace vt {

// The bytes the page's key `name` sends: the key string of a special key
// (the arrows, Home/End/PgUp/PgDn, Insert/Delete, F1..F10, Enter,
// Backspace, Tab, Escape, and "Shift+Tab" for Tab with Shift), the UTF-8 of a typed character, and nothing for
// a key the program has no use for (Shift, F11, "Unidentified", ...).
std::string BrowserKeyBytes(std::string_view name);

// The key strings of the page's special keys, for the key decoder.
std::vector<KeyString> BrowserKeyStrings();

}  // namespace vt
