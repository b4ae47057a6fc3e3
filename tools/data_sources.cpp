#include "tools/data_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <toml++/toml.h>

#include "console/text_files.h"

namespace vd {

namespace {

bool IsRegionCode(std::string_view code) {
  for (const vg::Region& r : vg::REGIONS)
    if (r.code == code) return true;
  return false;
}

std::string ReadText(const std::string& path) {
  std::optional<std::string> text = vt::ReadWholeFile(path);
  if (!text) throw SourceError(path + ": cannot open");
  return *std::move(text);
}

// Reading one array of tables of a source file, with the file's name and the
// line of each entry in every message.
class Reader {
 public:
  Reader(std::string file, const std::string& text) : file_(std::move(file)) {
    try {
      table_ = toml::parse(text, file_);
    } catch (const toml::parse_error& e) {
      throw SourceError(file_ + ":" + std::to_string(e.source().begin.line) + ": " +
                        std::string(e.description()));
    }
  }

  const toml::table& root() const { return table_; }

  [[noreturn]] void fail(const toml::node& at, const std::string& what) const {
    throw SourceError(file_ + ":" + std::to_string(at.source().begin.line) + ": " + what);
  }

  // The entries of `[[key]]`, none when absent.
  std::vector<const toml::table*> entries(const char* key) const {
    std::vector<const toml::table*> out;
    const toml::node* n = table_.get(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) fail(*n, std::string("\"") + key + "\" must be a list of [[" + key + "]] tables");
    for (const toml::node& e : *a) {
      if (!e.is_table()) fail(e, std::string("each ") + key + " must be a [[" + key + "]] table");
      out.push_back(e.as_table());
    }
    return out;
  }

  void onlyKeys(const toml::table& t, const std::set<std::string>& keys) const {
    for (auto&& [k, v] : t)
      if (!keys.count(std::string(k.str())))
        fail(v, "unknown key \"" + std::string(k.str()) + "\"");
  }

  std::string text(const toml::table& t, const char* key, std::size_t maxLen,
                   bool required = true, const std::string& fallback = "") const {
    const toml::node* n = t.get(key);
    if (!n) {
      if (required) fail(t, std::string("missing \"") + key + "\"");
      return fallback;
    }
    auto v = n->value<std::string>();
    if (!v || !n->is_string()) fail(*n, std::string("\"") + key + "\" must be a text");
    if (v->size() > maxLen)
      fail(*n, std::string("\"") + key + "\" \"" + *v + "\" is longer than " +
                   std::to_string(maxLen) + " characters");
    return *v;
  }

  int integer(const toml::table& t, const char* key, int lo, int hi, bool required,
              int fallback) const {
    const toml::node* n = t.get(key);
    if (!n) {
      if (required) fail(t, std::string("missing \"") + key + "\"");
      return fallback;
    }
    if (!n->is_integer()) fail(*n, std::string("\"") + key + "\" must be a whole number");
    long long v = n->as_integer()->get();
    if (v < lo || v > hi)
      fail(*n, std::string("\"") + key + "\" " + std::to_string(v) + " is outside " +
                   std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
  }

  double real(const toml::table& t, const char* key, double lo, double hi) const {
    const toml::node* n = t.get(key);
    if (!n) fail(t, std::string("missing \"") + key + "\"");
    auto v = n->value<double>();
    if (!v || !(n->is_floating_point() || n->is_integer()))
      fail(*n, std::string("\"") + key + "\" must be a number");
    if (*v < lo || *v > hi)
      fail(*n, std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." +
                   std::to_string(hi));
    return *v;
  }

  bool flag(const toml::table& t, const char* key) const {
    const toml::node* n = t.get(key);
    if (!n) return false;
    if (!n->is_boolean()) fail(*n, std::string("\"") + key + "\" must be true or false");
    return n->as_boolean()->get();
  }

  std::vector<std::string> texts(const toml::table& t, const char* key, std::size_t maxLen) const {
    std::vector<std::string> out;
    const toml::node* n = t.get(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) fail(*n, std::string("\"") + key + "\" must be a list of texts");
    for (const toml::node& e : *a) {
      auto v = e.value<std::string>();
      if (!v || !e.is_string()) fail(e, std::string("\"") + key + "\" must hold texts only");
      if (v->empty()) fail(e, std::string("an empty name in \"") + key + "\"");
      if (v->size() > maxLen)
        fail(e, "\"" + *v + "\" is longer than " + std::to_string(maxLen) + " characters");
      out.push_back(*v);
    }
    return out;
  }

  bool extended(const toml::table& t) const {
    std::string e = text(t, "edition", 16, false, "rulebook");
    if (e != "rulebook" && e != "extended")
      fail(*t.get("edition"), "edition \"" + e + "\" is neither \"rulebook\" nor \"extended\"");
    return e == "extended";
  }

 private:
  std::string file_;
  toml::table table_;
};

int Hundredths(double g) { return static_cast<int>(std::lround(g * 100.0)); }

}  // namespace

int GravityClass(double gravity) { return vg::GravityClassOfHundredths(Hundredths(gravity)); }

Sources ParseSources(const std::string& skillsText, const std::string& careersText,
                     const std::string& languagesText, const std::string& nationsText,
                     const std::string& coloniesText) {
  Sources src;

  // Languages first: the careers and nations are checked against them.
  {
    Reader r("languages.toml", languagesText);
    r.onlyKeys(r.root(), {"languages"});
    std::set<std::string> seen;
    src.languages = r.texts(r.root(), "languages", 26);
    for (const std::string& l : src.languages) {
      if (l.find('*') != std::string::npos)
        r.fail(r.root(), "language \"" + l + "\" holds a \"*\", the list separator");
      if (!seen.insert(l).second) r.fail(r.root(), "language \"" + l + "\" is listed twice");
    }
  }
  std::set<std::string> languages(src.languages.begin(), src.languages.end());

  std::map<std::string, bool> skillExtended;
  {
    Reader r("skills.toml", skillsText);
    r.onlyKeys(r.root(), {"skill"});
    for (const toml::table* t : r.entries("skill")) {
      r.onlyKeys(*t, {"name", "max", "core", "frontier", "edition"});
      SourceSkill s;
      s.name = r.text(*t, "name", 26);
      if (s.name.empty()) r.fail(*t, "an empty skill name");
      s.maxLevel = r.integer(*t, "max", 0, 10, false, 10);
      s.core = r.flag(*t, "core");
      s.frontier = r.flag(*t, "frontier");
      s.extended = r.extended(*t);
      if (!skillExtended.emplace(s.name, s.extended).second)
        r.fail(*t, "skill \"" + s.name + "\" is listed twice");
      src.skills.push_back(s);
    }
  }

  {
    Reader r("careers.toml", careersText);
    r.onlyKeys(r.root(), {"career"});
    std::set<std::string> names;
    for (const toml::table* t : r.entries("career")) {
      r.onlyKeys(*t, {"name", "branch", "cool", "language_points", "language_other",
                      "languages", "primary", "related", "given", "specialty", "edition"});
      SourceCareer c;
      c.name = r.text(*t, "name", 26);
      if (c.name.empty()) r.fail(*t, "an empty career name");
      if (!names.insert(c.name).second) r.fail(*t, "career \"" + c.name + "\" is listed twice");
      c.branch = r.text(*t, "branch", 26);
      c.coolBonus = r.integer(*t, "cool", -32768, 32767, false, 0);
      c.langPoints = r.integer(*t, "language_points", -9, 99, false, 0);
      c.langSecond = r.integer(*t, "language_other", 0, 99, false, 0);
      c.languages = r.texts(*t, "languages", 26);
      c.primary = r.texts(*t, "primary", 26);
      c.related = r.texts(*t, "related", 26);
      c.extended = r.extended(*t);
      auto known = [&](const std::string& skill, const toml::node& at) {
        auto it = skillExtended.find(skill);
        if (it == skillExtended.end())
          r.fail(at, "career \"" + c.name + "\": no skill is named \"" + skill + "\"");
      };
      std::set<std::string> typed;
      for (const std::string& s : c.primary) {
        known(s, *t);
        if (!typed.insert(s).second) r.fail(*t, "career \"" + c.name + "\": \"" + s + "\" is listed twice");
      }
      for (const std::string& s : c.related) {
        known(s, *t);
        if (!typed.insert(s).second)
          r.fail(*t, "career \"" + c.name + "\": \"" + s + "\" is both Primary and Related, or listed twice");
      }
      for (const std::string& l : c.languages)
        if (!languages.count(l))
          r.fail(*t, "career \"" + c.name + "\": language \"" + l + "\" is not in languages.toml");
      if (const toml::node* g = t->get("given")) {
        const toml::table* gt = g->as_table();
        if (!gt) r.fail(*g, "\"given\" must be a table of skill = points");
        for (auto&& [k, v] : *gt) {
          std::string skill(k.str());
          known(skill, v);
          if (!v.is_integer() || v.as_integer()->get() < 1 || v.as_integer()->get() > 255)
            r.fail(v, "career \"" + c.name + "\": points given to \"" + skill + "\" must be 1..255");
          c.given.emplace_back(skill, static_cast<int>(v.as_integer()->get()));
        }
      }
      if (const toml::node* sp = t->get("specialty")) {
        const toml::array* a = sp->as_array();
        if (!a) r.fail(*sp, "\"specialty\" must be a list of [[career.specialty]] tables");
        if (a->size() > 8) r.fail(*sp, "career \"" + c.name + "\" has more than 8 specialty groups");
        for (const toml::node& e : *a) {
          const toml::table* gt = e.as_table();
          if (!gt) r.fail(e, "each specialty must be a table");
          r.onlyKeys(*gt, {"kind", "points", "skills"});
          SourceGroup grp;
          std::string kind = r.text(*gt, "kind", 1);
          if (kind != "P" && kind != "R" && kind != "U" && kind != "T")
            r.fail(*gt, "career \"" + c.name + "\": specialty kind \"" + kind + "\" is not P, R, U or T");
          grp.kind = kind[0];
          grp.points = r.integer(*gt, "points", 0, 9, true, 0);
          grp.skills = r.texts(*gt, "skills", 26);
          if (grp.skills.empty()) r.fail(*gt, "career \"" + c.name + "\": a specialty group without skills");
          if (grp.skills.size() > static_cast<std::size_t>(vg::MAXSPECGROUP))
            r.fail(*gt, "career \"" + c.name + "\": a specialty group of more than " +
                              std::to_string(vg::MAXSPECGROUP) + " skills");
          for (const std::string& s : grp.skills) known(s, *gt);
          c.groups.push_back(grp);
        }
      }
      std::string list;
      for (const std::string& l : c.languages) list += (list.empty() ? "" : "*") + l;
      if (6 + list.size() > 80)
        r.fail(*t, "career \"" + c.name + "\": the language list is longer than 74 characters");
      src.careers.push_back(c);
    }
  }

  std::set<std::string> nationNames;
  {
    Reader r("nations.toml", nationsText);
    r.onlyKeys(r.root(), {"nation"});
    for (const toml::table* t : r.entries("nation")) {
      r.onlyKeys(*t, {"name", "region", "languages", "colonies"});
      SourceNation n;
      n.name = r.text(*t, "name", 26);
      if (n.name.empty()) r.fail(*t, "an empty nation name");
      if (!nationNames.insert(n.name).second) r.fail(*t, "nation \"" + n.name + "\" is listed twice");
      n.region = r.text(*t, "region", 3);
      n.region.resize(3, ' ');
      if (!IsRegionCode(n.region))
        r.fail(*t, "nation \"" + n.name + "\": region \"" + n.region + "\" is not a region code");
      n.languages = r.texts(*t, "languages", 26);
      std::string list;
      for (const std::string& l : n.languages) {
        if (!languages.count(l))
          r.fail(*t, "nation \"" + n.name + "\": language \"" + l + "\" is not in languages.toml");
        list += (list.empty() ? "" : "*") + l;
      }
      if (list.size() > 26)
        r.fail(*t, "nation \"" + n.name + "\": the language list \"" + list + "\" is longer than 26 characters");
      n.colonies = r.flag(*t, "colonies");
      src.nations.push_back(n);
    }
  }

  {
    Reader r("colonies.toml", coloniesText);
    r.onlyKeys(r.root(), {"colony"});
    for (const toml::table* t : r.entries("colony")) {
      r.onlyKeys(*t, {"nationality", "founded", "system", "world", "location", "size", "gravity"});
      SourceColony c;
      c.nationality = r.text(*t, "nationality", 19);
      if (c.nationality.empty() || (c.nationality[0] != '*' && !nationNames.count(c.nationality)))
        r.fail(*t, "colony nationality \"" + c.nationality +
                       "\" neither begins with \"*\" nor is a nation of nations.toml");
      c.founded = r.integer(*t, "founded", 1000, 9999, true, 0);
      c.system = r.text(*t, "system", 22);
      c.world = r.text(*t, "world", 18);
      std::string loc = r.text(*t, "location", 8);
      if (loc != "Core" && loc != "Frontier")
        r.fail(*t, "colony \"" + c.world + "\": location \"" + loc + "\" is neither Core nor Frontier");
      c.location = loc[0];
      c.size = r.text(*t, "size", 10);
      c.gravity = r.real(*t, "gravity", 0.0, 9.99);
      src.colonies.push_back(c);
    }
  }
  return src;
}

Sources LoadSources(const std::string& folder) {
  auto at = [&](const char* name) { return ReadText(folder + "/" + name); };
  return ParseSources(at("skills.toml"), at("careers.toml"), at("languages.toml"),
                      at("nations.toml"), at("colonies.toml"));
}

std::vector<vg::SkillFileRec> EditionSkills(const Sources& src, bool extended) {
  std::vector<vg::SkillFileRec> out;
  for (const SourceSkill& s : src.skills) {
    if (s.extended && !extended) continue;
    out.push_back({vg::String26(s.name), static_cast<std::int16_t>(s.maxLevel),
                   static_cast<std::uint8_t>(s.frontier), static_cast<std::uint8_t>(s.core)});
  }
  if (out.size() > static_cast<std::size_t>(vg::MAXSKILLS))
    throw SourceError("skills.toml: more than 128 skills in the " +
                      std::string(extended ? "extended" : "rulebook") + " edition");
  return out;
}

std::vector<vg::ACareer> EditionCareers(const Sources& src, bool extended) {
  std::vector<vg::SkillFileRec> skills = EditionSkills(src, extended);
  std::map<std::string, int> index;
  for (std::size_t i = 0; i < skills.size(); ++i) index[skills[i].name.str()] = static_cast<int>(i + 1);
  std::set<std::string> anyEdition;
  for (const SourceSkill& s : src.skills) anyEdition.insert(s.name);
  auto find = [&](const SourceCareer& c, const std::string& name) {
    if (!anyEdition.count(name))
      throw SourceError("careers.toml: career \"" + c.name + "\": no skill is named \"" + name + "\"");
    auto it = index.find(name);
    return it == index.end() ? 0 : it->second;  // 0: not in this edition
  };

  std::vector<vg::ACareer> out;
  for (const SourceCareer& c : src.careers) {
    if (c.extended && !extended) continue;
    vg::ACareer k;
    k.name = c.name;
    k.branch = c.branch;
    k.coolBonus = static_cast<std::int16_t>(c.coolBonus);
    std::string list;
    for (const std::string& l : c.languages) list += (list.empty() ? "" : "*") + l;
    char head[16];
    std::snprintf(head, sizeof head, "%2d %02d ", c.langPoints, c.langSecond);
    k.langInfo = std::string(head) + list;
    for (std::size_t j = 1; j <= skills.size(); ++j) k.skillType[j] = 3;
    for (const std::string& s : c.primary)
      if (int i = find(c, s)) k.skillType[i] = 1;
    for (const std::string& s : c.related)
      if (int i = find(c, s)) k.skillType[i] = 2;
    for (const auto& [s, points] : c.given)
      if (int i = find(c, s)) k.givenPoints[i] = static_cast<std::uint8_t>(points);
    std::string specPoints, specKinds;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      specPoints += static_cast<char>('0' + c.groups[g].points);
      specKinds += c.groups[g].kind;
      for (const std::string& s : c.groups[g].skills)
        if (int i = find(c, s)) k.specMask[i] |= static_cast<std::uint8_t>(1u << g);
    }
    specPoints.resize(8, '0');
    specKinds.resize(8, '-');
    k.specPoints = specPoints;
    k.specKinds = specKinds;
    out.push_back(k);
  }
  if (out.size() > static_cast<std::size_t>(vg::MAXCAREERS))
    throw SourceError("careers.toml: more than 50 careers in the " +
                      std::string(extended ? "extended" : "rulebook") + " edition");
  return out;
}

namespace {

std::string Column(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}


}  // namespace

std::string NationsText(const Sources& src) {
  std::vector<std::string> lines;
  lines.push_back(vt::CEW("S Reg " + Column("Country", 26) + "Language(s)"));
  for (const SourceNation& n : src.nations) {
    std::string list;
    for (const std::string& l : n.languages) list += (list.empty() ? "" : "*") + l;
    lines.push_back(vt::CEW(std::string(n.colonies ? "S" : " ") + " " + n.region + " " +
                              Column(n.name, 26) + list));
  }
  if (lines.size() - 1 > 128) throw SourceError("nations.toml: more than 128 nations");
  return Join(lines);
}

std::string ColoniesText(const Sources& src) {
  std::vector<std::string> lines;
  lines.push_back(Column("Nationality", 19) + "Year  " + Column("Star system", 22) +
                  Column("World", 18) + "L " + Column("Size", 10) + "Grav   C");
  for (const SourceColony& c : src.colonies) {
    char year[8], grav[8];
    std::snprintf(year, sizeof year, "%4d", c.founded);
    std::snprintf(grav, sizeof grav, "%4.2f", c.gravity);
    lines.push_back(Column(c.nationality, 19) + year + "  " + Column(c.system, 22) +
                    Column(c.world, 18) + c.location + " " + Column(c.size, 10) + grav + "   " +
                    std::to_string(GravityClass(c.gravity)));
  }
  if (lines.size() - 1 > 140) throw SourceError("colonies.toml: more than 140 colonies");
  return Join(lines);
}

namespace {

template <class Rec, class Enc>
std::string Records(const std::vector<Rec>& recs, std::size_t count, Enc enc) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    auto b = i < recs.size() ? enc(recs[i]) : enc(Rec{});
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw SourceError(p.string() + ": cannot write");
}

}  // namespace

std::string SkillFileBytes(const std::vector<vg::SkillFileRec>& skills) {
  return Records(skills, vg::MAXSKILLS, vg::EncodeSkill);
}
std::string CareerFileBytes(const std::vector<vg::ACareer>& careers) {
  return Records(careers, vg::MAXCAREERS, vg::EncodeCareer);
}
std::string LangFileBytes(const std::vector<std::string>& languages) {
  if (languages.size() > static_cast<std::size_t>(vg::MAXLANGS))
    throw SourceError("languages.toml: more than 80 languages");
  std::vector<vg::String26> names(languages.begin(), languages.end());
  return Records(names, vg::MAXLANGS, vg::EncodeLang);
}

void BuildFiles(const Sources& src, const std::string& folder) {
  std::filesystem::path dir(folder);
  std::filesystem::create_directories(dir);
  WriteFile(dir / "SKILLS.DAT", SkillFileBytes(EditionSkills(src, false)));
  WriteFile(dir / "SKILLSX.DAT", SkillFileBytes(EditionSkills(src, true)));
  WriteFile(dir / "CAREERS.DAT", CareerFileBytes(EditionCareers(src, false)));
  WriteFile(dir / "CAREERSX.DAT", CareerFileBytes(EditionCareers(src, true)));
  WriteFile(dir / "LANGS.DAT", LangFileBytes(src.languages));
  WriteFile(dir / "CLNYLIST.DAT", ColoniesText(src));
  WriteFile(dir / "EARTHNAT.DAT", NationsText(src));
}

}  // namespace vd

// --- the name lists -----------------------------------------------------------

#include "app/name_lists.h"
#include "tools/name_sources.h"

namespace vd {

std::vector<SourceNames> ParseNameSources(const std::string& text, const std::string& file) {
  Reader r(file, text);
  r.onlyKeys(r.root(), {"names"});
  std::vector<SourceNames> out;
  std::set<std::string> seen;
  for (const toml::table* t : r.entries("names")) {
    r.onlyKeys(*t, {"language", "male", "female", "family"});
    SourceNames n;
    n.line = static_cast<int>(t->source().begin.line);
    n.language = r.text(*t, "language", 26);
    if (!seen.insert(n.language).second) r.fail(*t, "a second list for \"" + n.language + "\"");
    auto names = [&](const char* key, std::size_t width) {
      std::vector<std::string> v = r.texts(*t, key, width);
      for (const std::string& s : v)
        if (!vg::NameFits(s, width))
          r.fail(*t, "\"" + s + "\" in \"" + key + "\" has a character the name field does "
                     "not take (letters, inner blanks, - ' and . only)");
      return v;
    };
    n.male = names("male", vg::MAXGIVENNAME);
    n.female = names("female", vg::MAXGIVENNAME);
    n.family = names("family", vg::MAXFAMILYNAME);
    out.push_back(std::move(n));
  }
  return out;
}

std::vector<SourceNames> LoadNameSources(const std::string& folder) {
  const std::string path = folder + "/names.toml";
  if (!std::filesystem::exists(path)) return {};
  return ParseNameSources(ReadText(path), path);
}

std::string NamesText(const std::vector<SourceNames>& names) {
  std::vector<std::string> lines = {vg::FormatNameLine('K', "Language", "Name")};
  for (const SourceNames& n : names) {
    for (const std::string& s : n.male) lines.push_back(vg::FormatNameLine('M', n.language, s));
    for (const std::string& s : n.female) lines.push_back(vg::FormatNameLine('F', n.language, s));
    for (const std::string& s : n.family) lines.push_back(vg::FormatNameLine('S', n.language, s));
  }
  return Join(lines);
}

void BuildNames(const std::vector<SourceNames>& names, const std::string& folder) {
  if (names.empty()) return;
  std::filesystem::create_directories(folder);
  WriteFile(std::filesystem::path(folder) / vg::NAMESFILE, NamesText(names));
}

}  // namespace vd
