// Texts from UTF-8, in which the sources are written, to code page 437, in
// which the data files and the screen hold them.
#pragma once

#include <string>
#include <string_view>

namespace vd {

// `utf8` in code page 437.  When a character has no form there, is a control
// character (below U+0020, or U+007F) or the bytes are not UTF-8, `problem`
// says which and what is returned is incomplete; else `problem` is empty.
std::string Cp437Of(std::string_view utf8, std::string& problem);

// Where the first bytes that are not UTF-8 begin, or npos.
std::size_t FirstNonUtf8(std::string_view text);

}  // namespace vd
