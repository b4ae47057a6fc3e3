// The characters' codes read from a JSON Lines file, each for the page of
// its own character.
#include "tools/sheet_codes.h"

#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/sheet/character_json.h"

namespace vd {

namespace {

// The keys of what a page shows: those of a page read back but the ones a
// page does not show (null there) and the layout's own name and version.
const std::vector<std::string>& ShownKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    const nlohmann::json page =
        nlohmann::json::parse(vg::CharacterJsonLine(vg::Character{}, vg::RunFacts{}));
    for (const auto& [key, value] : page.items())
      if (!value.is_null() && key != "schemaVersion" && key != "program") out.push_back(key);
    return out;
  }();
  return keys;
}

// Every number as a real, so that 2 and 2.0 are written alike.
void Reals(nlohmann::json& value) {
  if (value.is_number()) {
    value = value.get<double>();
  } else if (value.is_structured()) {
    for (nlohmann::json& inner : value) Reals(inner);
  }
}

// The fields of `object` that a page shows, as one text: the keys in
// order, every number a real.
std::string Shown(const nlohmann::json& object) {
  nlohmann::json shown = nlohmann::json::object();
  for (const std::string& key : ShownKeys())
    if (const auto it = object.find(key); it != object.end()) shown[key] = *it;
  Reals(shown);
  return shown.dump();
}

std::uint64_t Hash(const std::string& shown) { return std::hash<std::string>{}(shown); }

nlohmann::json ObjectOfLine(std::string_view line, long number) {
  nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object())
    throw std::runtime_error("line " + std::to_string(number) + ": not a JSON object");
  return object;
}

}  // namespace

std::string ShownOfPage(const ReadSheet& sheet) {
  vg::RunFacts facts;
  facts.date = sheet.date;
  return Shown(nlohmann::json::parse(vg::CharacterJsonLine(sheet.character, facts)));
}

CodePairing::CodePairing(std::string text) : text_(std::move(text)) {
  std::size_t at = 0;
  while (at < text_.size()) {
    std::size_t end = text_.find('\n', at);
    if (end == std::string::npos) end = text_.size();
    std::size_t size = end - at;
    if (size > 0 && text_[end - 1] == '\r') --size;
    Held h{{static_cast<long>(lines_.size()) + 1, {}, {}}, at, size, false};
    at = end + 1;
    const nlohmann::json object =
        ObjectOfLine(std::string_view(text_).substr(h.at, h.size), h.line.line);
    if (const auto name = object.find("name"); name != object.end() && name->is_string())
      h.line.name = name->get<std::string>();
    const auto code = object.find("code");
    if (code == object.end() || code->is_null()) {
    } else if (code->is_string()) {
      h.line.code = code->get<std::string>();
    } else if (code->is_number()) {
      h.line.code = code->dump();
    } else {
      throw std::runtime_error("line " + std::to_string(h.line.line) +
                               ": \"code\" is neither a text nor a number");
    }
    byShown_[Hash(Shown(object))].push_back(lines_.size());
    lines_.push_back(std::move(h));
  }
}

std::string CodePairing::shownOfLine(const Held& h) const {
  return Shown(ObjectOfLine(std::string_view(text_).substr(h.at, h.size), h.line.line));
}

const CharacterLine* CodePairing::pair(const ReadSheet& sheet) {
  const std::string shown = ShownOfPage(sheet);
  const auto found = byShown_.find(Hash(shown));
  if (found == byShown_.end()) return nullptr;
  std::deque<std::size_t>& waiting = found->second;
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    Held& h = lines_[*it];
    if (shownOfLine(h) != shown) continue;  // the same hash of another character
    h.paired = true;
    waiting.erase(it);
    return &h.line;
  }
  return nullptr;
}

std::vector<const CharacterLine*> CodePairing::unpaired() const {
  std::vector<const CharacterLine*> out;
  for (const Held& h : lines_)
    if (!h.paired) out.push_back(&h.line);
  return out;
}

}  // namespace vd
