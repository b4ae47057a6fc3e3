// Texts between UTF-8, in which the sources, the JSON and the printed pages
// are written, and code page 437, in which the data files and the screen
// hold them.
#pragma once

#include <string>
#include <string_view>

namespace vt {

// `utf8` in code page 437.  When a character has no form there, is a control
// character (below U+0020, or U+007F) or the bytes are not UTF-8, `problem`
// says which and what is returned is incomplete; else `problem` is empty.
std::string Cp437Of(std::string_view utf8, std::string& problem);

// Where the first bytes that are not UTF-8 begin, or npos.
std::size_t FirstNonUtf8(std::string_view text);

// Text of code page 437 as UTF-8.
std::string Utf8FromCp437(std::string_view text);
// The same appended to `out`.
void AppendUtf8FromCp437(std::string_view text, std::string& out);

}  // namespace vt
