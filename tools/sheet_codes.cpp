// The characters' codes read from a JSON Lines file.
#include "tools/sheet_codes.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vd {

// Walks the text line by line and adds one entry for each, so entry i belongs to line i + 1; a
// faulty line throws and the codes gathered so far are lost.
std::vector<std::optional<std::string>> CodesOfJsonLines(std::string_view text) {
  std::vector<std::optional<std::string>> codes;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // A final line end adds no entry, since the loop then stops at the end of the text.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(codes.size() + 1);
    // With exceptions off, malformed JSON or an empty line gives a discarded value, which fails
    // the object test.
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) throw std::runtime_error(where + ": not a JSON object");
    const auto code = object.find("code");
    if (code == object.end() || code->is_null()) {
      codes.emplace_back();
    } else if (code->is_string()) {
      codes.emplace_back(code->get<std::string>());
    } else if (code->is_number()) {
      codes.emplace_back(code->dump());
    } else {
      throw std::runtime_error(where + ": \"code\" is neither a text nor a number");
    }
  }
  return codes;
}

}  // namespace vd
