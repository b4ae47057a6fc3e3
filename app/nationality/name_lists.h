// The name lists: given names by gender and family names, by language, for
// characters nobody named (the batch).  The interactive run never reads them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/game_facts.h"
#include "app/run/record.h"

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
  const std::string& Family(std::size_t i, bool woman) const {
    return woman && i < familyOfWomen.size() ? familyOfWomen[i] : family[i];
  }
};

struct NameLists {
  std::map<std::string, NameSet, std::less<>> byLanguage;
  // The list of the first of `languages` (a "*"-separated list, as a
  // nation's native languages are) that has one, else the mixed list.
  const NameSet& For(std::string_view languages) const;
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
// its language, throws vt::RunError(3, "<file> line <n>: ...").
NameLists ParseNameLists(std::string_view bytes, std::string_view fileName = NAMESFILE);
// Reads NAMES.DAT from `folder` (empty: the current directory); a missing
// file throws vt::RunError(2, ...).
NameLists ReadNameLists(std::string_view folder);

}  // namespace vg
