// Small helpers every layer uses: a text without its blanks, names compared
// in any case, and the whole of a file's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The text without its trailing blanks (only ' '; tabs stay).
std::string CEW(std::string_view text);
// The same as a view into `text`.
std::string_view TrimmedRight(std::string_view text);
// `text` without the blanks around it (a fixed-length field's padding).
std::string_view Trimmed(std::string_view text);
// Whether two names are the same in any case (ASCII letters), blanks
// around them aside.
bool SameName(std::string_view a, std::string_view b);

// Every byte of the file, or nothing when it cannot be opened; `openError`
// then receives the reason (an errno value, ENOENT when none was given).
std::optional<std::string> ReadWholeFile(const std::string& path, int* openError = nullptr);

}  // namespace vt
