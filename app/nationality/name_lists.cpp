#include "app/nationality/name_lists.h"

#include <algorithm>

#include "app/data/list_file.h"
#include "console/prompts.h"
#include "base/run_error.h"

namespace vg {

namespace {


bool NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' ||
         c == '\'' || c == '.';
}

}  // namespace

const NameSet& NameLists::For(std::string_view languages) const {
  auto it = byLanguage.end();
  for (std::size_t at = 0; it == byLanguage.end() && at <= languages.size();) {
    const std::size_t star = std::min(languages.find('*', at), languages.size());
    const std::string_view language = languages.substr(at, star - at);
    if (!language.empty()) it = byLanguage.find(language);
    at = star + 1;
  }
  if (it == byLanguage.end()) it = byLanguage.find(MIXEDNAMES);
  static const NameSet kNone;
  return it == byLanguage.end() ? kNone : it->second;
}

bool NameFits(std::string_view name, std::size_t width) {
  if (name.empty() || name.size() > width) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (!NameChar(c)) return false;
  return true;
}

NameLine ParseNameLine(std::string_view line) {
  NameLine n;
  n.kind = line.empty() ? ' ' : line[0];
  n.language = vt::CEW(ListField(line, NAME_LANGUAGE));
  n.name = vt::CEW(ListField(line, NAME_TEXT));
  return n;
}

std::string FormatNameLine(char kind, std::string_view language, std::string_view name) {
  std::string line(1, kind);
  line += ' ';
  line += language;
  line.resize(static_cast<std::size_t>(NAME_TEXT.first - 1), ' ');
  line += name;
  return line;
}

NameLists ParseNameLists(std::string_view bytes, std::string_view fileName) {
  NameLists lists;
  const std::vector<std::string> lines = ListLines(bytes);
  NameLine last;  // the line before, for a woman's form
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() && i + 1 == lines.size()) break;
    const NameLine n = ParseNameLine(lines[i]);
    const bool family = n.kind == 'S' || n.kind == 'W';
    const std::size_t width = family ? MAXFAMILYNAME : MAXGIVENNAME;
    auto fault = [&](const std::string& what) {
      return vt::RunError(3, std::string(fileName) + " line " + std::to_string(i + 2) +
                                 ": " + what);
    };
    if (n.kind != 'M' && n.kind != 'F' && n.kind != 'S' && n.kind != 'W')
      throw fault("kind must be M, F, S or W");
    if (n.language.empty()) throw fault("no language");
    if (!NameFits(n.name, width))
      throw fault("name \"" + n.name + "\" is empty, longer than " + std::to_string(width) +
                  " or has a character the name field does not take");
    NameSet& set = lists.byLanguage[n.language];
    if (n.kind == 'W') {
      if (last.kind != 'S' || last.language != n.language)
        throw fault("a woman's form (W) must follow the family name (S) it is the form of");
      set.familyOfWomen.back() = n.name;
    } else if (n.kind == 'S') {
      set.family.push_back(n.name);
      set.familyOfWomen.push_back(n.name);
    } else {
      (n.kind == 'M' ? set.male : set.female).push_back(n.name);
    }
    last = n;
  }
  return lists;
}

NameLists ReadNameLists(std::string_view folder) {
  return ParseNameLists(ReadDataFile(folder, NAMESFILE), NAMESFILE);
}

}  // namespace vg
