// vortel-data check: every fault of a data folder's seven files, against the
// formats and the content rules of the shipped data.
#include "tools/data_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "app/data/aptitude_records.h"
#include "app/data/colony_records.h"
#include "app/data/data_formats.h"
#include "app/data/data_records.h"
#include "app/data/nation_records.h"
#include "app/data/work_tables.h"
#include "base/run_error.h"
#include "base/text_files.h"

namespace vd {

namespace {

// The name is left out when empty, so an unnamed record is reported by its number alone.
std::string Where(const std::string& file, int record, std::string_view name) {
  std::string w = file + " record " + std::to_string(record);
  if (!name.empty()) w += " (" + vg::Quoted(name) + ")";
  return w;
}

// A file's bytes when it exists.
std::optional<std::string> LoadText(const std::string& folder, const std::string& file,
                                    Findings& out) {
  std::optional<std::string> bytes = vt::ReadWholeFile(folder + "/" + file);
  if (!bytes) out.fault(file + ": missing");
  return bytes;
}

// A file's bytes when it exists and holds at least `need` bytes.
std::optional<std::string> Load(const std::string& folder, const std::string& file,
                                std::size_t need, std::size_t recSize, Findings& out) {
  std::optional<std::string> bytes = LoadText(folder, file, out);
  // `need` is a minimum, so a longer file passes. With 10 records of 40 bytes, 399 bytes are a
  // fault while 400 or 500 are accepted, and the decoders may then read up to `need` without a
  // check of their own.
  if (bytes && bytes->size() < need) {
    out.fault(file + ": " + std::to_string(bytes->size()) + " bytes, shorter than the " +
              std::to_string(need / recSize) + " records of " + std::to_string(recSize) +
              " bytes that are read (" + std::to_string(need) + " bytes)");
    return std::nullopt;
  }
  return bytes;
}

// Does no bounds check: callers must stay below the size `Load` has verified. The pointer is good
// only as long as `bytes` lives.
const std::uint8_t* At(const std::string& bytes, std::size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

// The names of a record file in file order: `count` of them are not empty,
// the last of those is record `last`.
struct Names {
  // Empty names are kept, so `names[i - 1]` is record `i`. For "A", "", "C", "" the count is 2 and
  // the last is 3; the two differ exactly when there is a gap.
  std::vector<std::string> names;
  int count = 0;
  int last = 0;
};

// Reads the names, reporting decoding faults and the first gap.
template <class Decode>
Names NamesOf(const std::string& file, const std::string& bytes, int records, std::size_t size,
              const char* what, Decode decode, Findings& out) {
  Names n;
  for (int i = 1; i <= records; ++i) {
    vg::Faults faults;
    // Called once for each record and in file order, which `ReadRecordFile` depends on to keep its
    // records in step with the names.
    std::string name = decode(At(bytes, (i - 1) * size), faults);
    for (const vg::FieldFault& f : faults) out.fault(Where(file, i, name) + ": " + f.text());
    if (!name.empty()) {
      ++n.count;
      n.last = i;
    }
    n.names.push_back(name);
  }
  // The gap is looked for once all names are in, as an empty name is a gap only if a named record
  // follows it.
  if (std::optional<std::string> gap = vg::RecordGap(file, n.names, std::string(what) + "s"))
    out.fault(*gap);
  return n;
}

// The names of records 1..last that are not empty.
std::set<std::string> NameSet(const Names& n) {
  std::set<std::string> set;
  for (int i = 1; i <= n.last; ++i)
    if (!n.names[i - 1].empty()) set.insert(n.names[i - 1]);
  return set;
}

// `emplace` leaves an existing entry alone, so a third record of the same name is also reported
// against the first, not the second.
void Duplicates(const std::string& file, const Names& names, const char* what, Findings& out) {
  std::map<std::string, int> first;
  for (int i = 1; i <= names.last; ++i) {
    const std::string& n = names.names[i - 1];
    if (n.empty()) continue;
    auto [it, fresh] = first.emplace(n, i);
    if (!fresh)
      out.warn(Where(file, i, n) + ": the same " + what + " name as record " +
               std::to_string(it->second) + " (only the first is ever found)");
  }
}

// A record file read and its names listed, with its decoding faults, a gap
// and repeated names reported; nothing when it cannot be read or is short.
template <class Decode>
std::optional<Names> RecordNames(const std::string& folder, const std::string& file, int records,
                                 std::size_t size, const char* what, Decode decode, Findings& out) {
  // The bytes stay in this function until every name has been decoded, so the pointers handed to
  // `decode` remain valid.
  auto bytes = Load(folder, file, static_cast<std::size_t>(records) * size, size, out);
  if (!bytes) return std::nullopt;
  Names names = NamesOf(file, *bytes, records, size, what, decode, out);
  Duplicates(file, names, what, out);
  return names;
}

// The records of a record file and their names.
template <class Rec>
struct RecordFile {
  std::vector<Rec> recs;
  Names names;
};

// As RecordNames, keeping every record as `decode` makes it.
template <class Rec>
std::optional<RecordFile<Rec>> ReadRecordFile(const std::string& folder, const std::string& file,
                                              int records, std::size_t size, const char* what,
                                              Rec (*decode)(const std::uint8_t*, vg::Faults*),
                                              Findings& out) {
  // The records are gathered as a side effect of reading the names: the lambda stores each decoded
  // record and hands back its name. `recs[i - 1]` and `names.names[i - 1]` are therefore the same
  // record.
  RecordFile<Rec> rf;
  std::optional<Names> names = RecordNames(folder, file, records, size, what,
                                           [&](const std::uint8_t* p, vg::Faults& f) {
                                             rf.recs.push_back(decode(p, &f));
                                             return rf.recs.back().name.str();
                                           },
                                           out);
  if (!names) return std::nullopt;
  rf.names = std::move(*names);
  return rf;
}

using SkillFile = RecordFile<vg::SkillFileRec>;

std::optional<SkillFile> CheckSkills(const std::string& folder, const std::string& file,
                                     Findings& out) {
  std::optional<SkillFile> read =
      ReadRecordFile(folder, file, vg::MAXSKILLS, vg::SKILLRECSIZE, "skill", vg::DecodeSkill, out);
  if (!read) return std::nullopt;
  SkillFile sf = std::move(*read);
  int core = 0, frontier = 0;
  for (int i = 1; i <= sf.names.last; ++i) {
    const vg::SkillFileRec& r = sf.recs[i - 1];
    for (const vg::FieldFault& f : vg::CheckSkill(r))
      out.fault(Where(file, i, r.name) + ": " + f.text());
    // Any nonzero flag counts as one, so a flag value above 1 does not inflate the total.
    core += r.coreFlag != 0;
    frontier += r.frontierFlag != 0;
  }
  // None at all is refused by the load; fewer than 8 only narrows the choice.
  if (core < 8)
    (core == 0 ? out.faults : out.warnings)
        .push_back(file + ": " + std::to_string(core) +
                   " background skills for Core worlds (coreFlag), fewer than 8");
  // As for Core: 0 is a fault, 1 to 7 a warning, and 8 or more pass without a word.
  if (frontier < 8)
    (frontier == 0 ? out.faults : out.warnings)
        .push_back(file + ": " + std::to_string(frontier) +
                   " background skills for Frontier worlds (frontierFlag), fewer than 8");
  const std::set<std::string> names = NameSet(sf.names);
  for (const char* need : {"Melee", "Linguistics"})
    if (!names.count(need)) out.warn(file + ": no skill named " + vg::Quoted(need));
  return sf;
}

using CareerFile = RecordFile<vg::ACareer>;

// The languages a langInfo list grants, walked the way entering a career
// walks it; names that stop the walk are reported.
std::vector<int> GrantedLanguages(const vg::CareerWork& langs, const vg::ACareer& c,
                                  const std::string& where, Findings& out) {
  // Holds language numbers in the order granted, as far as the walk gets. With "Foo*English" and
  // no language Foo, the walk ends at Foo and English is not granted.
  std::vector<int> granted;
  vg::String80 list = vg::LangInfoList(c.langInfo);
  while (!list.empty()) {
    // Copied before the call because `NextLang` works on the list itself, and the name that failed
    // is needed for the message.
    std::string before = list.str();
    int i = vg::NextLang(langs, list);
    if (i == 0) {
      std::string name = before.substr(0, before.find('*'));
      out.warn(where + ": langInfo language " + vg::Quoted(name) +
               " is not in LANGS.DAT (the grants stop there)");
      break;
    }
    granted.push_back(i);
  }
  return granted;
}

// What the careers of one file have among them, for the variety rules.
struct CareerTally {
  // Sets, because only the number of different values matters to the variety rules, not how many
  // careers share one.
  std::set<std::string> kinds, branches;
  std::set<int> cools, langPoints;
  std::map<std::vector<std::uint8_t>, int> typeSets;  // first record of each
};

// Specialty groups that work against their own career: a group of kind R or
// U offering a skill the career prices lower (choosing it makes the skill
// dearer), and a group of kind P holding only skills that are Primary
// already (choosing from it changes nothing).
void CheckSpecialtiesAgainstCareer(const vg::ACareer& c, const Names& skills,
                                   const std::string& where, Findings& out) {
  for (int k = 1; k <= 8; ++k) {
    std::vector<int> members = vg::GroupMembers(c, k);
    // Groups count from 1 but the kinds string from 0, so group `k` needs at least `k` characters.
    // An empty group or one without a kind is passed over.
    if (members.empty() || c.specKinds.size() < static_cast<std::size_t>(k)) continue;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(c.specKinds[k - 1])));
    // Numbered as in `skillType`, 1 Primary, 2 Related and 3 Unrelated, so that a smaller number
    // is the cheaper category and the two can be compared. Kinds outside these three, such as T,
    // give 0 and are skipped.
    const int category = kind == 'P' ? 1 : kind == 'R' ? 2 : kind == 'U' ? 3 : 0;
    if (category == 0) continue;
    const std::string group =
        "specialty group " + std::to_string(k) + " (kind " + std::string(1, kind) + ")";
    bool allPrimary = true;
    for (int i : members) {
      // Members beyond the last named skill have no usable entry in `names` to report.
      if (i > skills.last) continue;
      const int own = c.skillType[i];
      allPrimary = allPrimary && own == 1;
      // A kind U group (3) offering a Related skill (2) is reported, as 2 is less than 3. A kind R
      // group offering an Unrelated skill is not, since there the choice makes the skill cheaper.
      if ((own == 1 || own == 2) && own < category)
        out.warn(where + ": " + group + " offers " + vg::Quoted(skills.names[i - 1]) + ", a " +
                 (own == 1 ? "Primary" : "Related") +
                 " skill of the career; choosing it makes the skill dearer");
    }
    if (category == 1 && allPrimary)
      out.warn(where + ": " + group + " holds only skills that are Primary already");
  }
}

// The faults of career record `i` on its own and against the skills and
// languages beside it.
void CheckCareerRecord(const vg::ACareer& c, int i, const std::string& where,
                       const std::optional<SkillFile>& skills,
                       const std::optional<vg::CareerWork>& langs, CareerTally& tally,
                       Findings& out) {
  tally.branches.insert(c.branch.str());
  tally.cools.insert(c.coolBonus);
  if (c.branch.empty()) out.warn(where + ": empty branch");
  // Without the skills file there is no count of valid skills, so everything that depends on it is
  // skipped; the groups' kinds and the languages are still examined below.
  if (skills) {
    const int skillCount = skills->names.last;
    for (const vg::FieldFault& f : vg::CheckCareer(c, skillCount))
      out.fault(where + ": " + f.text());
    CheckSpecialtiesAgainstCareer(c, skills->names, where, out);
    // Cut off after the last named skill, so that leftover values behind it cannot make two
    // otherwise equal careers look different.
    std::vector<std::uint8_t> types(c.skillType.items.begin(),
                                    c.skillType.items.begin() + skillCount);
    auto [it, fresh] = tally.typeSets.emplace(types, i);
    if (!fresh)
      out.warn(where + ": the same Primary, Related and Unrelated skills as record " +
               std::to_string(it->second));
    if (std::find(types.begin(), types.end(), 1) == types.end())
      out.warn(where + ": no Primary skill");
    for (int j = skillCount + 1; j <= vg::MAXSKILLS; ++j)
      if (c.givenPoints[j] != 0)
        out.warn(where + ": givenPoints[" + std::to_string(j) + "] " +
                 std::to_string(c.givenPoints[j]) + " for a skill beyond the last one");
  }
  // Only groups with members are tallied, as a kind letter without skills offers the player
  // nothing. Upper case makes "p" and "P" one kind.
  for (int k = 1; k <= 8; ++k) {
    if (vg::GroupMembers(c, k).empty()) continue;
    if (c.specKinds.size() >= static_cast<std::size_t>(k))
      tally.kinds.insert(std::string(
          1, static_cast<char>(std::toupper(static_cast<unsigned char>(c.specKinds[k - 1])))));
  }
  tally.langPoints.insert(vg::LangInfoPoints(c.langInfo));
  // Called for its warnings; the list of languages is not needed here.
  if (langs) GrantedLanguages(*langs, c, where, out);
}

// The variety every career file must show.
void CheckCareerVariety(const std::string& file, const CareerTally& tally, Findings& out) {
  if (tally.branches.size() < 6)
    out.warn(file + ": " + std::to_string(tally.branches.size()) + " branches, fewer than 6");
  for (const char* k : {"P", "R", "U", "T"})
    if (!tally.kinds.count(k))
      out.warn(file + ": no specialty group of kind " + k + " in any career");
  if (tally.cools.size() < 3)
    out.warn(file + ": coolBonus takes " + std::to_string(tally.cools.size()) +
             " different values, fewer than 3");
  if (tally.langPoints.size() < 2)
    out.warn(file + ": every career grants the same language points");
}

// The careers every edition must have, with what the rules give them.
void CheckRequiredCareers(const std::string& file, const CareerFile& cf,
                          const std::optional<vg::CareerWork>& langs, Findings& out) {
  // Warns by itself when the name is absent, so callers just skip a null result. The pointer leads
  // into `cf.recs` and is valid as long as `cf` is unchanged.
  auto find = [&](const char* name) -> const vg::ACareer* {
    for (int i = 1; i <= cf.names.last; ++i)
      if (cf.names.names[i - 1] == name) return &cf.recs[i - 1];
    out.warn(file + ": no career named " + vg::Quoted(name));
    return nullptr;
  };
  for (const char* name : {"Sea Military", "Interface Military", "Independent Trader",
                           "Smuggler/Pirate"}) {
    const vg::ACareer* c = find(name);
    if (!c || !langs) continue;
    // `CheckCareerRecord` has already reported any language that stops the walk, so a second walk
    // into `out` would repeat those warnings.
    Findings ignored;
    std::vector<int> granted = GrantedLanguages(*langs, *c, "", ignored);
    int english = vg::FindLang(*langs, "English");
    // A 0 means LANGS.DAT has no English at all, which counts as not granted.
    if (english == 0 || std::find(granted.begin(), granted.end(), english) == granted.end())
      out.warn(file + ": career " + vg::Quoted(name) + " does not grant English in langInfo");
  }
  if (const vg::ACareer* c = find("Academic")) {
    int groups = 0, ones = 0;
    for (int k = 1; k <= 8; ++k) {
      if (vg::GroupMembers(*c, k).empty()) continue;
      ++groups;
      // `specPoints` holds characters, so the comparison is with '1' and not the number 1. A group
      // beyond the end of the string adds to `groups` but not to `ones`, and so fails the test
      // below.
      ones += c->specPoints.size() >= static_cast<std::size_t>(k) && c->specPoints[k - 1] == '1';
    }
    if (groups != 3 || ones != 3)
      out.warn(file + ": career \"Academic\" has " + std::to_string(groups) +
               " specialty groups of which " + std::to_string(ones) +
               " grant 1 point; it needs three groups granting 1 point each");
  }
  // Only the warning for a missing career is wanted here; the record itself has no further
  // requirement.
  find("Info Warrior");
}

std::optional<CareerFile> CheckCareers(const std::string& folder, const std::string& file,
                                       const std::optional<SkillFile>& skills,
                                       const std::optional<vg::CareerWork>& langs, Findings& out) {
  std::optional<CareerFile> read = ReadRecordFile(folder, file, vg::MAXCAREERS, vg::CAREERRECSIZE,
                                                  "career", vg::DecodeCareer, out);
  if (!read) return std::nullopt;
  CareerFile cf = std::move(*read);
  if (cf.names.count == 0) {
    // An empty file gives this one fault instead of a series of variety and missing-career
    // warnings. The result is still returned, so the caller can tell an empty file from an
    // unreadable one.
    out.fault(file + ": no career");
    return cf;
  }
  CareerTally tally;
  for (int i = 1; i <= cf.names.last; ++i)
    CheckCareerRecord(cf.recs[i - 1], i, Where(file, i, cf.recs[i - 1].name), skills, langs,
                      tally, out);
  CheckCareerVariety(file, tally, out);
  CheckRequiredCareers(file, cf, langs, out);
  return cf;
}

// Every name of `smaller` is among those of `larger`, which has at least
// `moreAtLeast` more.
void Contains(const std::string& big, const Names& larger, const std::string& small,
              const Names& smaller, int moreAtLeast, const char* what, Findings& out) {
  // Two separate tests follow: each name must be present, and the total must be large enough. If
  // the smaller file has 60 names and 10 more are asked for, 69 in the larger one bring a warning
  // even when no name is lacking.
  const std::set<std::string> have = NameSet(larger);
  for (int i = 1; i <= smaller.last; ++i) {
    const std::string& name = smaller.names[i - 1];
    if (!name.empty() && !have.count(name))
      out.warn(big + ": lacks the " + what + " " + vg::Quoted(name) + " of " + small);
  }
  if (larger.count < smaller.count + moreAtLeast)
    out.warn(big + ": " + std::to_string(larger.count) + " " + what + "s, fewer than the " +
             std::to_string(smaller.count) + " of " + small + " plus " +
             std::to_string(moreAtLeast));
}

// The names of a "*"-separated list the way the generator takes them apart.
std::vector<std::string> ListNames(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    std::size_t star = list.find('*');
    // A star at position 0 or 1 does not separate. "English*French" gives two names, but
    // "X*French" stays one. After a final star, as in "English*", the list is empty and no empty
    // name is added.
    if (star != std::string_view::npos && star >= 2) {
      names.emplace_back(list.substr(0, star));
      list.remove_prefix(star + 1);
    } else {
      names.emplace_back(list);
      break;
    }
  }
  return names;
}

struct NationInfo {
  std::map<std::string, bool> hasColony;  // by country
};

std::optional<NationInfo> CheckNations(const std::string& folder,
                                       const std::optional<vg::CareerWork>& langs, Findings& out) {
  const std::string file = "EARTHNAT.DAT";
  auto text = LoadText(folder, file, out);
  if (!text) return std::nullopt;
  std::vector<vg::ANation> nations;
  vg::LineFaults faults;
  try {
    // Faults of single lines are gathered in `faults` and the parse goes on; a `RunError` means
    // there is no list to check, so the nations are then given up as a whole.
    nations = vg::ParseNations(*text, file, &faults);
  } catch (const vt::RunError& e) {
    out.fault(e.what());
    return std::nullopt;
  }
  for (const vg::LineFault& f : faults) out.fault(f.text(file));
  NationInfo info;
  std::set<std::string> regions;
  int withColonies = 0;
  for (const vg::ANation& n : nations) {
    // `number` counts from 0, while the message gives the line as an editor counts it.
    std::string where = file + " line " + std::to_string(n.number + 1) +
                        (n.country.empty() ? "" : " (" + vg::Quoted(n.country) + ")");
    if (n.country.empty()) out.warn(where + ": empty country name");
    if (vg::RegionName(n.region) != vg::UNKNOWNREGION) regions.insert(n.region.str());
    // On a repeated country the first line's `hasColony` stands, and that is the value
    // `CheckColonies` will look up.
    if (!info.hasColony.emplace(n.country.str(), n.hasColony).second)
      out.warn(where + ": the same country as an earlier line");
    withColonies += n.hasColony;
    if (n.languages.empty()) out.warn(where + ": no language");
    // Without LANGS.DAT every language would look unknown, so the lookup is left out.
    if (langs)
      for (const std::string& l : ListNames(n.languages))
        if (vg::FindLang(*langs, l) == 0)
          out.warn(where + ": language " + vg::Quoted(l) + " is not in LANGS.DAT");
  }
  if (nations.size() < 40 || nations.size() > 128)
    out.warn(file + ": " + std::to_string(nations.size()) + " nations, not 40..128");
  for (const vg::Region& r : vg::REGIONS)
    if (!regions.count(std::string(r.code)))
      out.warn(file + ": no nation of region " + vg::Quoted(r.code));
  if (withColonies == 0) out.warn(file + ": no nation with colonies beyond Sol (\"S\")");
  return info;
}

void CheckColonies(const std::string& folder, const std::optional<NationInfo>& nations,
                   Findings& out) {
  const std::string file = "CLNYLIST.DAT";
  auto text = LoadText(folder, file, out);
  if (!text) return;
  std::vector<vg::AColony> colonies;
  vg::LineFaults faults;
  try {
    colonies = vg::ParseColonies(*text, file, &faults);
  } catch (const vt::RunError& e) {
    out.fault(e.what());
    return;
  }
  std::set<int> faulty;  // the lines of those faults
  for (const vg::LineFault& f : faults) {
    out.fault(f.text(file));
    faulty.insert(f.line);
  }
  struct Tally {
    int early = 0, late = 0;
  };
  // Keyed by the location letter and gravity class, for example {'F', 2}, to be compared with the
  // needed combinations after the loop.
  std::map<std::pair<char, int>, Tally> tally;
  for (const vg::AColony& c : colonies) {
    // What follows is the content of a line that has its format: a line
    // without it has had its faults reported.
    if (faulty.count(c.number + 1)) continue;
    const std::string where = file + " line " + std::to_string(c.number + 1) + " (" +
                              vg::Quoted(vt::CEW(c.worldName)) + ")";
    const std::string loc = c.location.str();
    const int cls = c.gravityClass;
    // Rounded to whole hundredths before comparing, because a product such as 28.9999 must count
    // as 29 and not fall below a band that begins there.
    const int h = static_cast<int>(std::lround(c.gravityVal * 100));
    if (h < vg::GRAVITYBANDS[cls].lowest || h > vg::GRAVITYBANDS[cls].highest)
      out.warn(where + ": gravity " + std::to_string(c.gravityVal).substr(0, 4) +
               " is outside the range of class " + std::to_string(cls));
    if (loc == "C" && (cls == 2 || cls == 4))
      out.warn(where + ": a Core world of class " + std::to_string(cls) +
               " no character can come from");
    if (c.founded > vg::SETTINGYEAR)
      out.warn(where + ": founded in " + std::to_string(c.founded) + ", after " +
               std::to_string(vg::SETTINGYEAR));
    if (vt::CEW(c.worldName).empty()) out.warn(where + ": empty world name");
    if (vt::CEW(c.systemName).empty()) out.warn(where + ": empty star system");
    std::string nat = vt::CEW(c.nationality);
    // A nationality beginning with "*" is not looked up among the Earth nations; any other must be
    // one of them.
    if (nat.empty() || nat[0] != '*') {
      if (nations) {
        auto it = nations->hasColony.find(nat);
        if (it == nations->hasColony.end())
          out.warn(where + ": nationality " + vg::Quoted(nat) +
                   " neither begins with \"*\" nor is an Earth nation");
        else if (!it->second && vt::CEW(c.systemName) != "Sol")
          out.warn(where + ": nation " + vg::Quoted(nat) +
                   " is not marked as having colonies beyond Sol");
      }
    }
    Tally& t = tally[{loc[0], cls}];
    (c.founded <= OLDESTBIRTHYEAR ? t.early : t.late) += 1;
  }
  if (colonies.size() < 60 || colonies.size() > 140)
    out.warn(file + ": " + std::to_string(colonies.size()) + " colonies, not 60..140");
  // Core classes 2 and 4 are absent on purpose: the loop above warns about such worlds instead of
  // requiring them.
  const std::pair<char, int> combos[] = {{'C', 1}, {'C', 3}, {'F', 1}, {'F', 2}, {'F', 3}, {'F', 4}};
  for (auto [loc, cls] : combos) {
    // Indexing the map creates a tally of zeros for a combination with no colony, so a wholly
    // absent one is reported for both periods.
    Tally t = tally[{loc, cls}];
    std::string what = std::string(loc == 'C' ? "Core" : "Frontier") + " class " + std::to_string(cls);
    if (t.early < 2)
      out.warn(file + ": " + std::to_string(t.early) + " " + what +
               " colonies founded in or before " + std::to_string(OLDESTBIRTHYEAR) +
               ", fewer than 2");
    if (t.late < 1)
      out.warn(file + ": no " + what + " colony founded after " + std::to_string(OLDESTBIRTHYEAR));
  }
}

// The languages file, and the languages as the careers and nations look
// them up (every record up to the last named one, so a gap is reported once).
std::optional<vg::CareerWork> CheckLanguages(const std::string& folder, Findings& out) {
  const std::string file = vg::LANGFILENAME;
  std::optional<Names> read =
      RecordNames(folder, file, vg::MAXLANGS, vg::LANGRECSIZE, "language",
                  [](const std::uint8_t* p, vg::Faults& f) { return vg::DecodeLang(p, &f).str(); },
                  out);
  if (!read) return std::nullopt;
  const Names& names = *read;
  std::optional<vg::CareerWork> langs;
  langs.emplace();
  // `workLangs` counts from 1 and `names` from 0. All records are copied, the unnamed ones too, so
  // a language keeps its record number.
  for (int i = 1; i <= vg::MAXLANGS; ++i) langs->workLangs[i].name = names.names[i - 1];
  // The last named record and not the number of names: with names in records 1, 2 and 4 this is 4,
  // whereas a count of 3 would put the fourth out of reach.
  langs->langCount = static_cast<std::int16_t>(names.last);
  for (int i = 1; i <= names.last; ++i) {
    const std::string& name = names.names[i - 1];
    // Such a name would be cut in two wherever a career or nation lists it.
    if (name.find('*') != std::string::npos)
      out.warn(Where(file, i, name) + ": a language name with \"*\", the list separator");
  }
  if (names.count < 30)
    out.warn(file + ": " + std::to_string(names.count) + " languages, fewer than 30");
  if (vg::FindLang(*langs, "English") == 0) out.warn(file + ": no language named \"English\"");
  return langs;
}

// The batch's aptitudes: lines that read, each of a career one of the two
// career files has.
void CheckAptitudes(const std::string& folder, const std::optional<CareerFile>& rule,
                    const std::optional<CareerFile>& ext, Findings& out) {
  const std::string file(vg::APTITUDEFILE);
  // Read directly instead of through `LoadText`, so that the fault can say what the file is needed
  // for.
  const std::optional<std::string> text = vt::ReadWholeFile(folder + "/" + file);
  if (!text) {
    out.fault(file + ": missing (the batch weighs the careers by it)");
    return;
  }
  vg::Aptitudes aptitudes;
  try {
    aptitudes = vg::ParseAptitudes(*text, file);
  } catch (const vt::RunError& e) {
    out.fault(e.what());
    return;
  }
  // Both files must be there, because a career absent from one may still be in the other.
  if (!rule || !ext) return;  // the careers check reports them
  std::set<std::string> careers(rule->names.names.begin(), rule->names.names.end());
  careers.insert(ext->names.names.begin(), ext->names.names.end());
  for (const auto& [career, attributes] : aptitudes.byCareer)
    if (!careers.count(career))
      out.warn(file + ": career " + vg::Quoted(career) +
               " is in neither CAREERS.DAT nor CAREERSX.DAT");
}

}  // namespace

Findings CheckFolder(const std::string& folder) {
  Findings out;
  // Ends here with a single fault; otherwise each file in turn would be reported missing.
  if (!std::filesystem::is_directory(folder)) {
    out.fault(folder + ": not a folder");
    return out;
  }
  std::optional<SkillFile> rule = CheckSkills(folder, "SKILLS.DAT", out);
  std::optional<SkillFile> ext = CheckSkills(folder, "SKILLSX.DAT", out);
  if (rule && rule->names.count < 60)
    out.warn("SKILLS.DAT: " + std::to_string(rule->names.count) + " skills, fewer than 60");
  if (rule && ext) Contains("SKILLSX.DAT", ext->names, "SKILLS.DAT", rule->names, 10, "skill", out);

  std::optional<vg::CareerWork> langs = CheckLanguages(folder, out);

  // Each career file is checked against the skills file of its own set, since a career refers to
  // skills by record number and the same number may be another skill in the other file.
  std::optional<CareerFile> ruleC = CheckCareers(folder, "CAREERS.DAT", rule, langs, out);
  std::optional<CareerFile> extC = CheckCareers(folder, "CAREERSX.DAT", ext, langs, out);
  // Zero is left out because `CheckCareers` has already made that a fault.
  if (ruleC && ruleC->names.count > 0 && ruleC->names.count < 24)
    out.warn("CAREERS.DAT: " + std::to_string(ruleC->names.count) + " careers, fewer than 24");
  if (ruleC && extC)
    Contains("CAREERSX.DAT", extC->names, "CAREERS.DAT", ruleC->names, 12, "career", out);

  std::optional<NationInfo> nations = CheckNations(folder, langs, out);
  CheckColonies(folder, nations, out);
  CheckAptitudes(folder, ruleC, extC, out);
  return out;
}

// Gives an empty string when nothing was found, so a caller can print the result as it is. One
// fault and three warnings in "data" read "prog: 1 fault and 3 warnings in data", with `prog`
// replaced by the program's name.
std::string CheckSummary(const std::string& prog, const std::string& folder,
                         const Findings& found) {
  auto count = [](std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  std::string said;
  if (!found.faults.empty()) said = count(found.faults.size(), "fault");
  if (!found.warnings.empty())
    said += (said.empty() ? "" : " and ") + count(found.warnings.size(), "warning");
  return said.empty() ? said : prog + ": " + said + " in " + folder + "\n";
}

}  // namespace vd
