#include "app/nationality/name_lists.h"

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

const NameSet& NameLists::For(std::string_view language) const {
  auto it = byLanguage.find(language);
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
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() && i + 1 == lines.size()) break;
    const NameLine n = ParseNameLine(lines[i]);
    const std::size_t width = n.kind == 'S' ? MAXFAMILYNAME : MAXGIVENNAME;
    auto fault = [&](const std::string& what) {
      return vt::RunError(3, std::string(fileName) + " line " + std::to_string(i + 2) +
                                 ": " + what);
    };
    if (n.kind != 'M' && n.kind != 'F' && n.kind != 'S')
      throw fault("kind must be M, F or S");
    if (n.language.empty()) throw fault("no language");
    if (!NameFits(n.name, width))
      throw fault("name \"" + n.name + "\" is empty, longer than " + std::to_string(width) +
                  " or has a character the name field does not take");
    NameSet& set = lists.byLanguage[n.language];
    (n.kind == 'M' ? set.male : n.kind == 'F' ? set.female : set.family).push_back(n.name);
  }
  return lists;
}

NameLists ReadNameLists(std::string_view folder) {
  return ParseNameLists(ReadDataFile(folder, NAMESFILE), NAMESFILE);
}

}  // namespace vg
