// The readable sources of the game data (TOML files in data/) and how they
// become the seven data files of both editions.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/data/data_records.h"

namespace vd {

// A fault in a source file: "<file>:<line>: <what>".
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SourceSkill {
  std::string name;
  int maxLevel = 10;
  bool core = false;
  bool frontier = false;
  bool extended = false;  // only in the extended edition
};

struct SourceGroup {
  char kind = 'P';  // P R U T
  int points = 0;   // 0..9
  std::vector<std::string> skills;
};

struct SourceCareer {
  std::string name;
  std::string branch;
  int coolBonus = 0;
  int langPoints = 0;
  int langSecond = 0;  // the second number of langInfo, kept for the record
  std::vector<std::string> languages;
  std::vector<std::string> primary;
  std::vector<std::string> related;
  std::vector<std::pair<std::string, int>> given;
  std::vector<SourceGroup> groups;
  // The attributes that suit the career (by number, 1..8), for the batch's
  // chooser; not in the career files.
  std::vector<int> attributes;
  bool extended = false;
};

struct SourceNation {
  std::string name;
  std::string region;  // as written in the file: three characters
  std::vector<std::string> languages;
  bool colonies = false;  // has colonies beyond Sol
};

struct SourceColony {
  std::string nationality;
  int founded = 0;
  std::string system;
  std::string world;
  char location = 'C';  // C Core, F Frontier
  std::string size;
  double gravity = 1.0;
};

struct Sources {
  std::vector<SourceSkill> skills;
  std::vector<SourceCareer> careers;
  std::vector<std::string> languages;
  std::vector<SourceNation> nations;
  std::vector<SourceColony> colonies;
};

// The five source files of a folder: skills.toml careers.toml
// languages.toml nations.toml colonies.toml.
Sources LoadSources(const std::string& folder);
// The same from texts, for tests: any of them may be empty.
Sources ParseSources(const std::string& skills, const std::string& careers,
                     const std::string& languages, const std::string& nations,
                     const std::string& colonies);

// The gravity class (1..4) of a gravity in g, by its hundredths.
int GravityClass(double gravity);

// The records of one edition.  A career naming a skill that no edition has
// is an error; a skill of the extended edition is left out of the rulebook's
// career (and of its specialty groups).
std::vector<vg::SkillFileRec> EditionSkills(const Sources& src, bool extended);
std::vector<vg::ACareer> EditionCareers(const Sources& src, bool extended);

// The two text lists, heading line first, lines joined by CR LF; the last
// line has no line end.
std::string NationsText(const Sources& src);
std::string ColoniesText(const Sources& src);

// APTITUDE.DAT: a heading line, then a line for each career that names
// its attributes, lines joined by CR LF.
std::string AptitudesText(const Sources& src);

// Files by name with their bytes.
using NamedFiles = std::vector<std::pair<std::string, std::string>>;

// The seven files' bytes, and APTITUDE.DAT, made in memory.
NamedFiles BuiltFiles(const Sources& src);

// Throws SourceError when the generator's own readers would refuse the files
// (the seven, and NAMES.DAT and APTITUDE.DAT when they are among them).
void CheckLoadable(const NamedFiles& files);

// Writes `files` into `folder` (created when missing).  All or nothing: when
// any of them cannot be written the folder is left as it was.
void WriteFiles(const NamedFiles& files, const std::string& folder);

// Whole data files as bytes, records padded to their fixed counts.
std::string SkillFileBytes(const std::vector<vg::SkillFileRec>& skills);
std::string CareerFileBytes(const std::vector<vg::ACareer>& careers);
std::string LangFileBytes(const std::vector<std::string>& languages);

}  // namespace vd
