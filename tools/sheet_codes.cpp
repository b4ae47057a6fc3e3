// The characters' codes read from a JSON Lines file, each for the page of
// its own character.
#include "tools/sheet_codes.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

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
// order, every number a real.  The fields are moved out of `object`.
std::string Shown(nlohmann::json&& object) {
  nlohmann::json shown = nlohmann::json::object();
  for (const std::string& key : ShownKeys())
    if (const auto it = object.find(key); it != object.end()) shown[key] = std::move(*it);
  Reals(shown);
  return shown.dump();
}

std::uint64_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

nlohmann::json ObjectOfLine(std::string_view line, long number) {
  nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object())
    throw std::runtime_error("line " + std::to_string(number) + ": not a JSON object");
  return object;
}

constexpr std::string_view kDateKey = "\"date\":";

// Where the fields a page shows begin (at "date") in a line whose fields
// before them are those the program writes there, in its order and
// layout: only what a page does not show.  npos for any other line.
std::size_t ShownFrom(std::string_view line) {
  std::size_t at = 0;
  const auto literal = [&](std::string_view text) {
    if (line.substr(at, text.size()) != text) return false;
    at += text.size();
    return true;
  };
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at > from;
  };
  // A text without escapes, or null.
  const auto text = [&](bool orNull) {
    if (orNull && literal("null")) return true;
    if (!literal("\"")) return false;
    for (; at < line.size(); ++at) {
      const auto c = static_cast<unsigned char>(line[at]);
      if (c == '"') {
        ++at;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
    }
    return false;
  };
  const bool head = literal("{\"schemaVersion\":") && digits() && literal(",\"program\":") &&
                    text(false) && literal(",\"version\":") && text(true) &&
                    literal(",\"edition\":") && text(true) && literal(",\"seed\":") &&
                    (literal("null") || digits()) && literal(",\"code\":") && text(true) &&
                    (!literal(",\"party\":") || digits()) && literal(",");
  return head && line.substr(at, kDateKey.size()) == kDateKey ? at : std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> JsonLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string ShownOfPage(const ReadSheet& sheet) {
  vg::RunFacts facts;
  facts.date = sheet.date;
  return Shown(nlohmann::json::parse(vg::CharacterJsonLine(sheet.character, facts)));
}

std::string ShownOfLine(std::string_view line) {
  nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  return object.is_object() ? Shown(std::move(object)) : std::string();
}

CodePairing::CodePairing(std::string text) : text_(std::move(text)) {
  const std::vector<std::string_view> all = JsonLines(text_);
  lines_.reserve(all.size());
  for (const std::string_view l : all) {
    Held h{{static_cast<long>(lines_.size()) + 1, {}, {}},
           static_cast<std::size_t>(l.data() - text_.data()), l.size()};
    nlohmann::json object = ObjectOfLine(l, h.line.line);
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
    h.shownHash = Hash(Shown(std::move(object)));
    h.shownFrom = ShownFrom(l);
    byShown_[h.shownHash].push_back(lines_.size());
    if (h.shownFrom != std::string_view::npos)
      byTail_[Hash(l.substr(h.shownFrom))].push_back(lines_.size());
    lines_.push_back(std::move(h));
  }
}

std::string_view CodePairing::textOf(const Held& h) const {
  return std::string_view(text_).substr(h.at, h.size);
}

std::string CodePairing::shownOfLine(const Held& h) const {
  return Shown(ObjectOfLine(textOf(h), h.line.line));
}

const CharacterLine* CodePairing::pair(const ReadSheet& sheet) {
  vg::RunFacts facts;
  facts.date = sheet.date;
  const std::string made = vg::CharacterJsonLine(sheet.character, facts);
  // What the page shows, laid out as the program lays it out: a line that
  // holds these very bytes after its run's own fields agrees with the page
  // without being read as JSON again.
  const std::size_t from = ShownFrom(made);
  const std::string_view tail =
      std::string_view(made).substr(from, made.size() - 1 - from);  // without its LF
  const auto sameTail = [&](const Held& h) {
    return h.shownFrom != std::string_view::npos && textOf(h).substr(h.shownFrom) == tail;
  };
  std::optional<std::size_t> twin;  // a line with those bytes, paired or not
  if (const auto it = byTail_.find(Hash(tail)); it != byTail_.end())
    for (const std::size_t i : it->second)
      if (sameTail(lines_[i])) {
        twin = i;
        break;
      }
  std::optional<std::string> shown;  // the page's, read from `made` when needed
  const auto pageShown = [&]() -> const std::string& {
    if (!shown) shown = Shown(nlohmann::json::parse(made));
    return *shown;
  };
  const auto found = byShown_.find(twin ? lines_[*twin].shownHash : Hash(pageShown()));
  if (found == byShown_.end()) return nullptr;
  std::deque<std::size_t>& waiting = found->second;
  for (auto it = waiting.begin(); it != waiting.end(); ++it) {
    Held& h = lines_[*it];
    // The same hash of another character.
    if (!(twin && sameTail(h)) && shownOfLine(h) != pageShown()) continue;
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
