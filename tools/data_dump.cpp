// vortel-data dump: each data file's records as readable text.
#include "tools/data_dump.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/data/aptitude_records.h"
#include "app/data/colony_records.h"
#include "app/data/data_records.h"
#include "app/data/nation_records.h"
#include "base/text_files.h"
#include "tools/data_sources.h"

namespace vd {

namespace {

namespace fs = std::filesystem;

// The whole file as raw bytes. A failed read becomes a SourceError made of the path and the
// system's text for the error number, so the dump functions below start from bytes already read.
std::string ReadBytes(const fs::path& p) {
  int err = 0;
  std::optional<std::string> bytes = vt::ReadWholeFile(p.string(), &err);
  if (!bytes) throw SourceError(p.string() + ": cannot open: " + std::strerror(err));
  return *std::move(bytes);
}

// The result points into the string's own buffer, so the string must outlive its use. Nothing is
// checked here: both callers first make sure that a whole record lies at the offset.
const std::uint8_t* At(const std::string& bytes, std::size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

// Pads but does not cut: a text longer than `w` pushes the later columns to the right instead of
// losing characters.
std::string Pad(std::string s, std::size_t w) {
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

// Records up to the last non-empty one, with a note on what was left over.
template <class Rec, class Decode, class NameOf>
std::vector<Rec> Decoded(const std::string& bytes, std::size_t size, Decode decode, NameOf nameOf,
                         std::size_t& last, std::ostringstream& out) {
  std::vector<Rec> recs;
  // The division drops a partial record at the end: 100 bytes in records of 30 give three records,
  // and the 10 bytes left over are only reported below.
  std::size_t whole = bytes.size() / size;
  for (std::size_t i = 0; i < whole; ++i) {
    // A fresh list for each record, so that a note carries the right number. A record with a
    // faulty field is still kept, as leaving it out would shift the number of every later one.
    vg::Faults faults;
    recs.push_back(decode(At(bytes, i * size), &faults));
    for (const vg::FieldFault& f : faults) out << "# record " << i + 1 << ": " << f.text() << "\n";
  }
  // An empty record in the middle counts, so it is still shown under its number; only the empty
  // tail is dropped. With no named record at all this stays 0 and the callers' loops print
  // nothing.
  last = 0;
  for (std::size_t i = 0; i < recs.size(); ++i)
    if (!nameOf(recs[i]).empty()) last = i + 1;
  if (bytes.size() % size)
    out << "# " << bytes.size() % size << " bytes after the last whole record\n";
  return recs;
}

std::string DumpSkills(const std::string& bytes) {
  std::ostringstream out;
  std::size_t last = 0;
  // This has to come before the other output: it sets `last` for the loop below and writes its own
  // notes to `out`, which therefore stand above the heading.
  auto recs = Decoded<vg::SkillFileRec>(bytes, vg::SKILLRECSIZE, vg::DecodeSkill,
                                        [](const vg::SkillFileRec& r) { return r.name.view(); },
                                        last, out);
  out << "# " << recs.size() << " records of " << vg::SKILLRECSIZE << " bytes\n";
  out << "# rec  name                        max  background\n";
  for (std::size_t i = 0; i < last; ++i) {
    const vg::SkillFileRec& r = recs[i];
    char line[96];
    std::snprintf(line, sizeof line, "%5zu  %s  %3d  ", i + 1, Pad(r.name.str(), 26).c_str(),
                  r.maxLevel);
    // Both flags may be set, which gives "Core, Frontier"; with neither the column stays blank.
    std::string bg;
    if (r.coreFlag) bg += "Core";
    if (r.frontierFlag) bg += bg.empty() ? "Frontier" : ", Frontier";
    out << vt::CEW(std::string(line) + (r.name.empty() ? "(empty)" : bg)) << "\n";
  }
  return out.str();
}

std::string DumpLanguages(const std::string& bytes) {
  std::ostringstream out;
  std::size_t last = 0;
  auto recs = Decoded<vg::String26>(bytes, vg::LANGRECSIZE, vg::DecodeLang,
                                    [](const vg::String26& r) { return r.view(); }, last, out);
  out << "# " << recs.size() << " records of " << vg::LANGRECSIZE << " bytes\n";
  // The number is set to the right of five columns by hand, so record 12 gets three blanks. The
  // min keeps the unsigned subtraction from wrapping round when a number has more than five
  // digits.
  for (std::size_t i = 0; i < last; ++i)
    out << std::string(5 - std::min<std::size_t>(5, std::to_string(i + 1).size()), ' ') << i + 1
        << "  " << (recs[i].empty() ? "(empty)" : recs[i].str()) << "\n";
  return out.str();
}

// The arrays of a career are indexed from 1 and `skillNames` from 0, so skill j goes with
// skillNames[j - 1]. An empty `skillNames` is allowed and changes only how the skills are counted
// and named.
std::string DumpCareers(const std::string& bytes, const std::vector<std::string>& skillNames) {
  std::ostringstream out;
  std::size_t last = 0;
  auto recs = Decoded<vg::ACareer>(bytes, vg::CAREERRECSIZE, vg::DecodeCareer,
                                   [](const vg::ACareer& r) { return r.name.view(); }, last, out);
  out << "# " << recs.size() << " records of " << vg::CAREERRECSIZE << " bytes\n";
  // Without the skill file, the skills are those up to the last typed one.
  auto skillsOf = [&](const vg::ACareer& c) {
    if (!skillNames.empty()) return skillNames.size();
    std::size_t n = 0;
    for (std::size_t j = 1; j <= vg::MAXSKILLS; ++j)
      if (c.skillType[j] != 0) n = j;
    return n;
  };
  // The number must be at least 1. One beyond the known names is shown as itself, skill 7 as "#7".
  auto name = [&](int i) {
    return static_cast<std::size_t>(i) <= skillNames.size() ? skillNames[i - 1]
                                                            : "#" + std::to_string(i);
  };
  for (std::size_t n = 0; n < last; ++n) {
    const vg::ACareer& c = recs[n];
    std::size_t skills = skillsOf(c);
    out << "\n" << n + 1 << "  " << c.branch.str() << " / " << c.name.str() << "\n";
    out << "   coolBonus " << c.coolBonus << "\n";
    const int langPoints = vg::LangInfoPoints(c.langInfo);
    out << "   langInfo  \"" << c.langInfo.str() << "\"  (" << langPoints
        << (langPoints == 1 ? " language point" : " language points") << "; languages: "
        << (vg::LangInfoList(c.langInfo).empty() ? "none" : vg::LangInfoList(c.langInfo).str())
        << ")\n";
    out << "   specPoints \"" << c.specPoints.str() << "\"  specKinds \"" << c.specKinds.str()
        << "\"\n";
    // One pass over the skills for each type. Primary and Related are listed by name, while
    // Unrelated skills are only counted.
    for (int type = 1; type <= 3; ++type) {
      std::string list;
      int count = 0;
      for (std::size_t j = 1; j <= skills; ++j)
        if (c.skillType[j] == type) {
          ++count;
          if (type < 3) list += (list.empty() ? "" : ", ") + name(static_cast<int>(j));
        }
      const char* label[] = {"", "Primary  ", "Related  ", "Unrelated"};
      out << "   " << label[type] << " " << count;
      if (type < 3 && !list.empty()) out << ": " << list;
      out << "\n";
    }
    // Values outside 1..3 fall through the three counts above. Listing them here means that the
    // counts and this list together account for each skill up to `skills`.
    std::string other;
    for (std::size_t j = 1; j <= skills; ++j)
      if (c.skillType[j] < 1 || c.skillType[j] > 3)
        other += (other.empty() ? "" : ", ") + name(static_cast<int>(j)) + " = " +
                 std::to_string(c.skillType[j]);
    if (!other.empty()) out << "   other skillType values: " << other << "\n";
    std::string given;
    // This runs over the whole array and not just up to `skills`, so points on a number past the
    // last known skill still show up.
    for (int j = 1; j <= vg::MAXSKILLS; ++j)
      if (c.givenPoints[j])
        given += (given.empty() ? "" : ", ") + name(j) + " " + std::to_string(c.givenPoints[j]);
    out << "   given     " << (given.empty() ? "none" : given) << "\n";
    for (int k = 1; k <= 8; ++k) {
      std::vector<int> members = vg::GroupMembers(c, k);
      if (members.empty()) continue;
      // Character k - 1 of each text belongs to group k. A text too short for the group gives '?'
      // instead of a read past its end.
      char kind = c.specKinds.size() >= static_cast<std::size_t>(k) ? c.specKinds[k - 1] : '?';
      char pts = c.specPoints.size() >= static_cast<std::size_t>(k) ? c.specPoints[k - 1] : '?';
      std::string list;
      for (int i : members) list += (list.empty() ? "" : ", ") + name(i);
      out << "   group " << k << "   kind " << kind << ", " << pts << (pts == '1' ? " point: " : " points: ") << list << "\n";
    }
  }
  return out.str();
}

std::string DumpNations(const std::string& bytes) {
  std::ostringstream out;
  std::vector<vg::ANation> nations = vg::ParseNations(bytes);
  out << "# " << nations.size() << " nations\n";
  out << "# num  S  region          country                     languages\n";
  for (const vg::ANation& n : nations) {
    char line[160];
    // The region name is copied into a std::string because %s needs a terminated text; the copy
    // lives until the call returns. snprintf cuts a line that would overrun the buffer.
    std::snprintf(line, sizeof line, "%5d  %c  %-14s  %-26s  %s", n.number, n.hasColony ? 'S' : '-',
                  std::string(vg::RegionName(n.region)).c_str(), n.country.str().c_str(),
                  n.languages.str().c_str());
    out << line << "\n";
  }
  return out.str();
}

std::string DumpColonies(const std::string& bytes) {
  std::ostringstream out;
  std::vector<vg::AColony> colonies = vg::ParseColonies(bytes);
  out << "# " << colonies.size() << " colonies\n";
  out << "# num  nationality          year  system                  world               "
         "loc  size        gravity  class\n";
  for (const vg::AColony& c : colonies) {
    char line[200];
    std::snprintf(line, sizeof line, "%5d  %-19s  %4d  %-22s  %-18s  %-3s  %-10s  %7.2f  %d",
                  c.number, c.nationality.str().c_str(), c.founded, c.systemName.str().c_str(),
                  c.worldName.str().c_str(), c.location.str().c_str(), c.colonySize.str().c_str(),
                  c.gravityVal, c.gravityClass);
    out << line << "\n";
  }
  return out.str();
}

std::string DumpAptitudes(const std::string& bytes) {
  const vg::Aptitudes aptitudes = vg::ParseAptitudes(bytes);
  std::ostringstream out;
  for (const auto& [career, attributes] : aptitudes.byCareer) {
    out << "  " << career << ":";
    for (std::size_t i = 0; i < attributes.size(); ++i)
      out << (i ? ", " : " ") << vg::AttributeName(attributes[i]);
    out << "\n";
  }
  return out.str();
}

// Only the start of the name counts, in either case, so "skillsx.dat" is a skill file too. An
// empty result means the name says nothing, which DumpFile turns into an error.
std::string KindOf(const fs::path& p) {
  std::string name = p.filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  if (name.rfind("SKILLS", 0) == 0) return "skills";
  if (name.rfind("CAREERS", 0) == 0) return "careers";
  if (name.rfind("LANGS", 0) == 0) return "languages";
  if (name.rfind("CLNYLIST", 0) == 0) return "colonies";
  if (name.rfind("EARTHNAT", 0) == 0) return "nations";
  if (name.rfind("APTITUDE", 0) == 0) return "aptitudes";
  return "";
}

// The skill names of the same edition's skill file beside a careers file.
std::vector<std::string> CompanionSkills(const fs::path& careers) {
  std::string name = careers.filename().string();
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  // Here the full name must match, unlike in KindOf: "CAREERS.BAK" is dumped as careers but gets
  // no skill names, since its edition is not known. The companion is looked for in capitals only.
  std::string skillFile = upper == "CAREERSX.DAT" ? "SKILLSX.DAT" : upper == "CAREERS.DAT" ? "SKILLS.DAT" : "";
  std::vector<std::string> names;
  if (skillFile.empty()) return names;
  fs::path p = careers.parent_path() / skillFile;
  std::optional<std::string> file = vt::ReadWholeFile(p.string());
  if (!file) return names;
  const std::string& bytes = *file;
  // Only whole records are read, and no more than MAXSKILLS of them, so that the size of this list
  // can serve DumpCareers as a bound for the arrays of a career.
  for (std::size_t i = 0; i + vg::SKILLRECSIZE <= bytes.size() && i / vg::SKILLRECSIZE < vg::MAXSKILLS;
       i += vg::SKILLRECSIZE) {
    std::string n = vg::DecodeSkill(At(bytes, i)).name.str();
    // Stopping at the first empty name keeps the list without gaps, so that a name's place still
    // gives its skill number.
    if (n.empty()) break;
    names.push_back(n);
  }
  return names;
}

}  // namespace

std::string DumpFile(const std::string& path, const std::string& kindGiven) {
  fs::path p(path);
  std::string kind = kindGiven.empty() ? KindOf(p) : kindGiven;
  // The file is read before the kind is tested, so a file that is both unreadable and of unknown
  // kind is reported as unreadable. A kind given by the caller must match one of the names below
  // exactly.
  std::string bytes = ReadBytes(p);
  std::string head = "# " + p.filename().string() + " (" + kind + ")\n";
  if (kind == "skills") return head + DumpSkills(bytes);
  if (kind == "languages") return head + DumpLanguages(bytes);
  if (kind == "careers") return head + DumpCareers(bytes, CompanionSkills(p));
  if (kind == "nations") return head + DumpNations(bytes);
  if (kind == "colonies") return head + DumpColonies(bytes);
  if (kind == "aptitudes") return head + DumpAptitudes(bytes);
  throw SourceError(path +
                    ": cannot tell which data file this is; give --as skills, careers, "
                    "languages, colonies, nations or aptitudes");
}

}  // namespace vd
