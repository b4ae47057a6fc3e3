// The party's tables from the players' JSON Lines files.
#include "tools/party.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "tools/sheet_codes.h"
#include "tools/table_check.h"
#include "tools/verify.h"

namespace vd {

namespace {

using nlohmann::json;

// How deep `line` nests its objects and arrays, counted outside its texts;
// it stops counting past `deepest`.
int DepthOf(std::string_view line, int deepest) {
  int depth = 0, most = 0;
  bool inText = false, escaped = false;
  for (const char c : line) {
    if (inText) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '{' || c == '[') {
      most = std::max(most, ++depth);
      if (most > deepest) break;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return most;
}

// A field that is missing or of the wrong kind, by its path.
struct MissingField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const json& At(const json& object, const std::string& path, const char* key) {
  if (!object.is_object()) throw MissingField("no object at \"" + path + "\"");
  const auto it = object.find(key);
  if (it == object.end()) throw MissingField("no \"" + (path.empty() ? "" : path + ".") + key +
                                             "\"");
  return *it;
}

std::string Joined(const std::string& path, const char* key) {
  return path.empty() ? key : path + "." + key;
}

int Whole(const json& object, const std::string& path, const char* key) {
  const json& v = At(object, path, key);
  if (!v.is_number_integer() || v.get<long long>() < -32768 || v.get<long long>() > 32767)
    throw MissingField("\"" + Joined(path, key) + "\" is not a whole number");
  return v.get<int>();
}

std::string Text(const json& object, const std::string& path, const char* key) {
  const json& v = At(object, path, key);
  if (!v.is_string()) throw MissingField("\"" + Joined(path, key) + "\" is not a text");
  return v.get<std::string>();
}

const json& List(const json& object, const char* key) {
  const json& v = At(object, "", key);
  if (!v.is_array()) throw MissingField("\"" + std::string(key) + "\" is not a list");
  return v;
}

// The lines of a file's bytes, each without its LF or CR LF, and whether
// the last one ended in a line feed.
struct FileLines {
  std::vector<std::string_view> lines;
  bool lastEnded = true;
};

FileLines LinesOf(std::string_view text) {
  return {JsonLines(text), text.empty() || text.back() == '\n'};
}

// The number of code points of UTF-8 text: its width in columns.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, std::size_t width, bool right) {
  const std::size_t w = Width(text);
  if (w >= width) return text;
  const std::string blanks(width - w, ' ');
  return right ? blanks + text : text + blanks;
}

// Rows of cells in columns as wide as their widest cell, two blanks
// between columns, no blank at the end of a row.
std::vector<std::string> Columns(const std::vector<std::vector<std::string>>& rows,
                                 const std::vector<bool>& right) {
  std::vector<std::size_t> widths(right.size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += Padded(row[c], widths[c], right[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(std::move(line));
  }
  return out;
}

std::string Names(const std::vector<std::string>& who) {
  std::string out;
  for (const std::string& name : who) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

bool MemberOfLine(std::string_view line, PartyMember& member, std::string& fault) {
  if (line.empty()) {
    fault = "a blank line";
    return false;
  }
  if (DepthOf(line, kDeepestLine) > kDeepestLine) {
    fault = "nested deeper than a character's line can be (more than " +
            std::to_string(kDeepestLine) + " levels)";
    return false;
  }
  const json object = json::parse(line, nullptr, false);
  if (object.is_discarded()) {
    fault = "not a line of JSON";
    return false;
  }
  if (!object.is_object() || !object.contains("program") || object["program"] != "vortelgen") {
    fault = "a line of JSON that is not a character's (no \"program\":\"vortelgen\")";
    return false;
  }
  try {
    PartyMember m;
    m.name = Text(object, "", "name");
    m.player = Text(object, "", "player");
    m.age = Whole(object, "", "age");
    for (const json& career : List(object, "careers"))
      m.careers.emplace_back(Text(career, "careers[]", "name"),
                             Whole(career, "careers[]", "terms"));
    const json& attributes = At(object, "", "attributes");
    int i = 0;
    for (const char* name : {"size", "strength", "dexterity", "endurance", "determination",
                             "intelligence", "eloquence", "education"}) {
      const std::string path = Joined("attributes", name);
      const json& scored = At(attributes, "attributes", name);
      const bool byGravity = i == 1 || i == 2;
      m.attributes[static_cast<std::size_t>(i++)] =
          byGravity ? Whole(At(scored, path, "normalG"), path + ".normalG", "value")
                    : Whole(scored, path, "value");
    }
    m.coolness = Whole(At(object, "", "derived"), "derived", "coolnessUnderFire");
    for (const json& skill : List(object, "skills"))
      m.skills.emplace_back(Text(skill, "skills[]", "name"), Whole(skill, "skills[]", "level"));
    for (const json& language : List(object, "languages"))
      m.languages.push_back(Text(language, "languages[]", "name"));
    member = std::move(m);
    return true;
  } catch (const MissingField& e) {
    fault = std::string("not a character's line: ") + e.what();
    return false;
  }
}

Gathered GatherParty(const std::vector<LinesFile>& files, const PartyReport& report) {
  Gathered g;
  // The lines gathered, by their code (or their whole text without one).
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const FileLines all = LinesOf(files[f].bytes);
    for (std::size_t i = 0; i < all.lines.size(); ++i) {
      const std::string where = files[f].name + " line " + std::to_string(i + 1);
      PartyLine line{f, static_cast<long>(i + 1), std::string(all.lines[i]), {}};
      std::string fault;
      if (!MemberOfLine(line.text, line.member, fault)) {
        const bool torn = i + 1 == all.lines.size() && !all.lastEnded;
        report(false, where + ": " +
                          (torn && fault == "not a line of JSON"
                               ? "torn: the file ends inside the line"
                               : fault));
        ++g.refused;
        continue;
      }
      const json object = json::parse(line.text);
      const auto code = object.find("code");
      const bool coded = code != object.end() && code->is_string() && !code->empty();
      const std::string key = coded ? "code " + code->get<std::string>() : "line " + line.text;
      if (const auto it = seen.find(key); it != seen.end()) {
        const PartyLine& first = g.lines[it->second];
        report(true, where + " (" + line.member.name + "): the same " +
                         (coded ? "character code" : "line") + " as " + files[first.file].name +
                         " line " + std::to_string(first.line) + "; counted once");
        ++g.repeated;
        continue;
      }
      seen.emplace(key, g.lines.size());
      g.lines.push_back(std::move(line));
    }
  }
  return g;
}

std::vector<SkillBest> BestAtSkills(const std::vector<PartyMember>& party) {
  // The best at each skill, and the last member named for it.
  std::map<std::string, std::pair<SkillBest, const PartyMember*>> best;
  for (const PartyMember& m : party) {
    for (const auto& [skill, level] : m.skills) {
      auto& [b, last] = best.try_emplace(skill, SkillBest{skill, level, {}}, nullptr)
                            .first->second;
      if (level > b.level) {
        b.level = level;
        b.who.clear();
        last = nullptr;
      }
      // A line that lists a skill twice names its character once.
      if (level == b.level && last != &m) {
        b.who.push_back(m.name);
        last = &m;
      }
    }
  }
  std::vector<SkillBest> out;
  out.reserve(best.size());
  for (auto& [skill, b] : best) out.push_back(std::move(b.first));
  return out;
}

std::vector<Spoken> LanguagesSpoken(const std::vector<PartyMember>& party) {
  std::map<std::string, std::pair<Spoken, const PartyMember*>> spoken;
  for (const PartyMember& m : party)
    for (const std::string& language : m.languages) {
      auto& [s, last] = spoken.try_emplace(language, Spoken{language, {}}, nullptr).first->second;
      if (last == &m) continue;
      s.who.push_back(m.name);
      last = &m;
    }
  std::vector<Spoken> out;
  out.reserve(spoken.size());
  for (auto& [language, s] : spoken) out.push_back(std::move(s.first));
  return out;
}

std::vector<std::string> PartyTables(const std::vector<PartyMember>& party) {
  std::vector<std::string> out;
  out.push_back("The party: " + std::to_string(party.size()) +
                (party.size() == 1 ? " character" : " characters"));
  out.emplace_back();
  std::vector<std::vector<std::string>> rows{{"Name", "Player", "Careers (terms)", "Age", "Siz",
                                              "Str", "Dex", "End", "Det", "Int", "Elo", "Edu",
                                              "Cool"}};
  for (const PartyMember& m : party) {
    std::string careers;
    for (const auto& [career, terms] : m.careers)
      careers += (careers.empty() ? "" : ", ") + career + " (" + std::to_string(terms) + ")";
    std::vector<std::string> row{m.name, m.player, careers, std::to_string(m.age)};
    for (const int a : m.attributes) row.push_back(std::to_string(a));
    row.push_back(std::to_string(m.coolness));
    rows.push_back(std::move(row));
  }
  std::vector<bool> right(rows[0].size(), true);
  right[0] = right[1] = right[2] = false;
  for (std::string& line : Columns(rows, right)) out.push_back(std::move(line));

  out.emplace_back();
  out.emplace_back("The best in the party at each skill");
  out.emplace_back();
  rows = {{"Skill", "Level", "Best"}};
  for (const SkillBest& b : BestAtSkills(party))
    rows.push_back({b.skill, std::to_string(b.level), Names(b.who)});
  for (std::string& line : Columns(rows, {false, true, false})) out.push_back(std::move(line));

  out.emplace_back();
  out.emplace_back("The languages the party speaks");
  out.emplace_back();
  rows = {{"Language", "Spoken by"}};
  for (const Spoken& s : LanguagesSpoken(party)) rows.push_back({s.language, Names(s.who)});
  for (std::string& line : Columns(rows, {false, false})) out.push_back(std::move(line));
  return out;
}

std::vector<bool> HoldAtTable(const std::vector<LinesFile>& files,
                              const std::vector<PartyLine>& lines, const TableRules& rules,
                              const vg::GameData& data, const std::string& dataFolder,
                              const std::function<void(const std::string&)>& report) {
  // Each character is made again from its code, as vortel-data verify does,
  // its faults told under its own file and line, and then checked as
  // verify --table checks the characters of its files.
  std::vector<TableEntry> entries;
  entries.reserve(lines.size());
  for (const PartyLine& line : lines) {
    std::string where = files[line.file].name + " line " + std::to_string(line.line);
    VerifyCharacters(
        line.text + "\n", std::nullopt, data, dataFolder,
        [&](FaultIn, const std::string& f) {
          // "line 1 (NAME): why", the line being the only one given.
          constexpr std::string_view kFirst = "line 1";
          report(f.starts_with(kFirst) ? where + f.substr(kFirst.size()) : where + ": " + f);
        },
        nullptr, [&](const MadeAgain& m) { entries.push_back(TableEntryOf(m, where)); });
  }
  const std::vector<TableVerdict> verdicts = JudgeAtTable(entries, rules);
  std::vector<bool> hold;
  hold.reserve(lines.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!verdicts[i].fair) report(entries[i].where + ": " + verdicts[i].line);
    hold.push_back(verdicts[i].fair);
  }
  return hold;
}

}  // namespace vd
