// The characters' codes from a JSON Lines file such as vortelgen --json
// writes, one object a line in the order of the pages of the sheet file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The "code" of each line of `text` in order, as UTF-8 text (a number as
// JSON writes it), nothing for a line without one.  Throws
// std::runtime_error naming the line for a line that is no JSON object or
// whose code is neither a text nor a number.
std::vector<std::optional<std::string>> CodesOfJsonLines(std::string_view text);

}  // namespace vd
