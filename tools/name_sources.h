// The name lists' source (data/names.toml) and the NAMES.DAT it becomes.
#pragma once

#include <string>
#include <vector>

namespace vd {

struct Findings;

struct SourceNames {
  std::string language;  // as in languages.toml, or "*" for the mixed list
  std::vector<std::string> male;
  std::vector<std::string> female;
  std::vector<std::string> family;
  // The woman's form of each family name, the name itself where it has no
  // other (from "female_family" and "female_endings").
  std::vector<std::string> familyOfWomen;
  int line = 0;  // of the [[names]] table, for messages
};

// The [[names]] tables of names.toml's text.  Throws SourceError with the
// file and line of the first fault.
std::vector<SourceNames> ParseNameSources(const std::string& text,
                                          const std::string& file = "names.toml");
// names.toml of a folder; an empty list when the folder has none.
std::vector<SourceNames> LoadNameSources(const std::string& folder);
// NAMES.DAT: a heading line, then one name a line, lines joined by CR LF.
std::string NamesText(const std::vector<SourceNames>& names);

// The findings of a folder's NAMES.DAT against its LANGS.DAT and
// EARTHNAT.DAT.  Faults: the file missing, lines that do not read, no mixed
// list, a list without names of one kind.  Warnings: languages the
// languages file lacks, lists shorter than 30, and a first language of a
// nation among the 20 most common without a list of its own.
void CheckNames(const std::string& folder, Findings& out);
// A list for a language that languages.toml lacks, or no mixed list, throws
// SourceError.
void CheckNameLanguages(const std::vector<SourceNames>& names,
                        const std::vector<std::string>& languages);
// NAMES.DAT as readable text, one list a paragraph.
std::string DumpNames(const std::string& bytes);
// The same for a file, headed like the other dumps.
std::string DumpNamesFile(const std::string& path);

}  // namespace vd
