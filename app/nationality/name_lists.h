// The name lists: given names by gender and family names, by language, for
// characters nobody named (the batch).  The interactive run never reads them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game_facts.h"
#include "app/core/record.h"
#include "app/data/colony_records.h"
#include "app/data/nation_records.h"

namespace vg {

inline constexpr std::string_view NAMESFILE = "NAMES.DAT";
// The language of the list for every language without one of its own.
inline constexpr std::string_view MIXEDNAMES = "*";
// Given names and family names each fit so that "given family" fits 26.
inline constexpr std::size_t MAXGIVENNAME = 12;
inline constexpr std::size_t MAXFAMILYNAME = 13;

// The columns of a data line of NAMES.DAT (column 1 is the kind).
inline constexpr Column NAME_LANGUAGE{3, 26};
inline constexpr Column NAME_TEXT{30, 80};

struct NameSet {
  std::vector<std::string> male;
  std::vector<std::string> female;
  // The family names as men carry them, and beside each the form a woman
  // carries (the same name where the language does not mark gender).
  std::vector<std::string> family;
  std::vector<std::string> familyOfWomen;
  // Family name `i` (0-based) as a woman or a man carries it.
  const std::string& familyName(std::size_t i, bool woman) const {
    return woman && i < familyOfWomen.size() ? familyOfWomen[i] : family[i];
  }
};

struct NameLists {
  std::map<std::string, NameSet, std::less<>> byLanguage;
  // The language of the list that names the characters of `languages` (a
  // "*"-separated list, as a nation's native languages are): the first of
  // them that has a list, else the mixed list's "*".
  std::string_view listLanguage(std::string_view languages) const;
  // That list (none when it is the mixed one and there is no mixed list).
  const NameSet& forLanguages(std::string_view languages) const;
};

// Whether a name can be typed into the name field and fits `width`: letters,
// blanks, '-', '\'' and '.', not starting or ending with a blank.
bool NameFits(std::string_view name, std::size_t width);

// One data line: kind (column 1: M male, F female, S family, W the woman's
// form of the family name on the S line just before it), language
// (columns 3..28) and name (column 30 on), each without trailing blanks.
struct NameLine {
  char kind = ' ';
  std::string language;
  std::string name;
};
NameLine ParseNameLine(std::string_view line);
// The data line of a name, as the build writes it.
std::string FormatNameLine(char kind, std::string_view language, std::string_view name);

// Every list of the file's bytes (a heading line, then one name a line).
// A line that does not read, or a W line that does not follow an S line of
// its language, throws vt::RunError(3, "<file> line <n>: ..."), and so does
// a file without a name ("<file>: no name after the heading line").
NameLists ParseNameLists(std::string_view bytes, std::string_view fileName = NAMESFILE);
// Reads NAMES.DAT from `folder` (empty: the current directory); a missing
// file throws vt::RunError(2, ...).
NameLists ReadNameLists(std::string_view folder);

// The native languages ("*"-separated, as a nation lists them) that
// characters from these colonies and nations can have: those of the nation
// a colony's nationality names, and when a colony is open to every nation
// ("*"), those of every nation.  An empty one stands for the characters with
// none (a nationality that is no nation of the list, a nation without
// languages).
std::set<std::string> NativeLanguages(const ColonyList& colonies, const NationList& nations);

// Refuses (vt::RunError 3) name lists that would leave a character without
// a name: the list that names the characters of each of `languages` (that
// of the first of them with a list of its own, else the mixed one) must
// hold family names and the given names of each gender made (`female`:
// only women, only men, or with no value both).
void RefuseMissingNames(const NameLists& lists, const std::set<std::string>& languages,
                        std::optional<bool> female);

}  // namespace vg
