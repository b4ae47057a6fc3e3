// The name lists (NAMES.DAT) read and written, and the names they give a
// character of a language and gender.
#include "app/nationality/name_lists.h"

#include <algorithm>

#include "app/data/data_records.h"
#include "app/data/list_file.h"
#include "app/nationality/colony_list.h"
#include "app/nationality/earth_nations.h"
#include "base/run_error.h"
#include "console/prompts.h"

namespace vg {

namespace {

bool NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' ||
         c == '\'' || c == '.';
}

}  // namespace

std::string_view NameLists::listLanguage(std::string_view languages) const {
  // The bound is <= and `star` is capped at the size, so the last language, with no star after it,
  // is still looked up. For "French*Dutch" (12 characters) the passes take 0..5 and 7..11, then
  // `at` is 13 and the loop ends.
  for (std::size_t at = 0; at <= languages.size();) {
    const std::size_t star = std::min(languages.find('*', at), languages.size());
    const std::string_view language = languages.substr(at, star - at);
    if (!language.empty()) {
      const auto it = byLanguage.find(language);
      // The view returned is of the map's own key, not of the argument, so it stays good after
      // `languages` is gone, as long as this entry stays in the map.
      if (it != byLanguage.end()) return it->first;
    }
    at = star + 1;
  }
  return MIXEDNAMES;
}

const NameSet& NameLists::forLanguages(std::string_view languages) const {
  const auto it = byLanguage.find(listLanguage(languages));
  // Static, because the function returns a reference: without a mixed list it must still refer to
  // a set that outlives the call.
  static const NameSet kNone;
  return it == byLanguage.end() ? kNone : it->second;
}

bool NameFits(std::string_view name, std::size_t width) {
  // The empty name has to be refused first, since front() and back() below need at least one
  // character.
  if (name.empty() || name.size() > width) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (!NameChar(c)) return false;
  return true;
}

NameLine ParseNameLine(std::string_view line) {
  NameLine n;
  // An empty line gets the kind ' ', which ParseNameLists refuses like any other unknown kind.
  n.kind = line.empty() ? ' ' : line[0];
  n.language = vt::CEW(ListField(line, NAME_LANGUAGE));
  n.name = vt::CEW(ListField(line, NAME_TEXT));
  return n;
}

std::string FormatNameLine(char kind, std::string_view language, std::string_view name) {
  std::string line(1, kind);
  line += ' ';
  line += language;
  // Pads or cuts to 29 characters, so that the name starts in column 30, where ParseNameLine looks
  // for it. Kind 'M' with "French" is 8 characters long before this and gets 21 blanks.
  line.resize(static_cast<std::size_t>(NAME_TEXT.first - 1), ' ');
  line += name;
  return line;
}

NameLists ParseNameLists(std::string_view bytes, std::string_view fileName) {
  NameLists lists;
  const std::vector<std::string> lines = ListLines(bytes);
  NameLine last;  // the line before, for a woman's form
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only an empty last entry is let through; an empty line further up fails the kind test below.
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
    // Creates the language's set on its first accepted line. A set may therefore hold only some of
    // the kinds of name, which RefuseMissingNames looks for later.
    NameSet& set = lists.byLanguage[n.language];
    if (n.kind == 'W') {
      // The line before must be the S line itself, so a second W for one family name is refused
      // too.
      if (last.kind != 'S' || last.language != n.language)
        throw fault("a woman's form (W) must follow the family name (S) it is the form of");
      set.familyOfWomen.back() = n.name;
    } else if (n.kind == 'S') {
      set.family.push_back(n.name);
      // The man's form stands in until a W line replaces it, which keeps both vectors of equal
      // length and matched by index: S "Novak" then W "Novakova" leaves the two forms at the same
      // place.
      set.familyOfWomen.push_back(n.name);
    } else {
      (n.kind == 'M' ? set.male : set.female).push_back(n.name);
    }
    last = n;
  }
  if (lists.byLanguage.empty())
    throw vt::RunError(3, std::string(fileName) + ": no name after the heading line");
  return lists;
}

NameLists ReadNameLists(std::string_view folder) {
  return ParseNameLists(ReadDataFile(folder, NAMESFILE), NAMESFILE);
}

std::set<std::string> NativeLanguages(const ColonyList& colonies, const NationList& nations) {
  std::set<std::string> languages;
  bool open = false;
  // Colonies and nations are both counted from 1 here, so row 0 is not read in either table.
  for (std::int16_t i = 1; i <= colonies.count; ++i) {
    MainStats home;
    SetHome(home, colonies.rows[static_cast<std::size_t>(i)]);
    if (NeedsNation(home)) {
      // Only noted here, so that the nations are gone through once after the loop, however many
      // colonies are open.
      open = true;
    } else {
      LookUpNation(home, nations);
      // The whole "*"-separated text is one entry, and the set drops repeats from colonies that
      // share a nation.
      languages.emplace(home.natLang.view());
    }
  }
  if (open)
    for (std::int16_t i = 1; i <= nations.count; ++i)
      languages.emplace(nations.rows[static_cast<std::size_t>(i)].languages.view());
  return languages;
}

void RefuseMissingNames(const NameLists& lists, const std::set<std::string>& languages,
                        std::optional<bool> female) {
  const std::string file(NAMESFILE);
  for (const std::string& natLang : languages) {
    const std::string_view listed = lists.listLanguage(natLang);
    const bool own = listed != MIXEDNAMES;
    const bool one = natLang.find('*') == std::string::npos;
    const std::string whose = natLang.empty()
                                  ? "the characters with no native language"
                                  : "the characters whose native language" +
                                        std::string(one ? " is " : "s are ") + Quoted(natLang);
    // Tested before the set is looked at: without a mixed list forLanguages gives an empty set,
    // and the message would wrongly blame a list that does not exist.
    if (!own && !lists.byLanguage.count(MIXEDNAMES))
      throw vt::RunError(3, file + ": no mixed list (\"*\") to name " + whose +
                                (natLang.empty() ? ""
                                 : one           ? " (it has no list of its own)"
                                                 : " (none of them has a list of its own)"));
    const std::string language(listed);
    const NameSet& set = lists.forLanguages(natLang);
    // An optional without a value differs from both true and false, so both genders are then
    // checked; with `female` true the men's names are not needed. Family names are needed in every
    // case.
    const std::pair<bool, const char*> kinds[] = {
        {female != true && set.male.empty(), "given names of men"},
        {female != false && set.female.empty(), "given names of women"},
        {set.family.empty(), "family names"}};
    for (const auto& [lacking, what] : kinds)
      if (lacking)
        throw vt::RunError(3, file + ": the " +
                                  (own ? "list " + Quoted(language) : "mixed list \"*\"") +
                                  " has no " + what + (own ? "" : ", and names " + whose));
  }
}

}  // namespace vg
