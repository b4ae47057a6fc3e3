// vortel-data build: the TOML sources read and checked, and written as the
// data files of both editions.
#include "tools/data_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include <toml.hpp>

#include "app/data/aptitude_records.h"
#include "app/data/colony_records.h"
#include "app/data/game_data.h"
#include "app/data/nation_records.h"
#include "app/nationality/name_lists.h"
#include "base/code_page_text.h"
#include "base/run_error.h"

#include "base/text_files.h"
#include "base/whole_output.h"

namespace vd {

namespace {

// Tables keep their keys in order, so of several faults of one table the
// same one is always reported.
using Toml = toml::basic_value<toml::discard_comments, std::map, std::vector>;

// Lists and tables nested deeper than this are refused before the parser
// sees them: it descends once per level, and no source needs more than three.
constexpr int kMaxNesting = 32;

// The comparison is exact, blanks included, so the caller has to pad a short code first.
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

// The line of the first place where lists and tables nest deeper than
// kMaxNesting, or 0.  Brackets inside texts and comments do not count.
int TooDeepAt(std::string_view text) {
  // `depth` goes back down at each closing bracket, so a header such as [[career.specialty]]
  // reaches 2 and returns to 0. `line` has to be counted in every branch that passes a line break,
  // also inside texts.
  int depth = 0, line = 1;
  std::size_t i = 0;
  auto starts = [&](std::string_view token) { return text.substr(i, token.size()) == token; };
  // Skips a text opened at i by `quote` (one or three characters).
  auto skipText = [&](std::string_view quote, bool escapes) {
    const bool multi = quote.size() == 3;
    i += quote.size();
    while (i < text.size()) {
      if (text[i] == '\n') {
        // `i` stays on the line break here, so the main loop is the one that counts it.
        if (!multi) return;  // a one-line text cannot go on; the parser says so
        ++line;
      } else if (escapes && text[i] == '\\') {
        // Steps onto the escaped character, and the common ++i below steps past it. An escaped
        // quote therefore does not end the text, while an escaped line break is still counted.
        ++i;
        if (i < text.size() && text[i] == '\n') ++line;
      } else if (starts(quote)) {
        i += quote.size();
        return;
      }
      ++i;
    }
  };
  // The triple quotes must be tested before the single ones: otherwise """ would be taken for an
  // empty text followed by the start of another.
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (starts("\"\"\"")) {
      skipText("\"\"\"", true);
    } else if (starts("'''")) {
      skipText("'''", false);
    } else if (c == '"') {
      skipText("\"", true);
    } else if (c == '\'') {
      skipText("'", false);
    } else {
      // A closing bracket without an opening one leaves the depth at 0 instead of making it
      // negative, which would let later lists nest deeper than the limit. Such a text is left to
      // the parser to refuse.
      if (c == '[' || c == '{') {
        if (++depth > kMaxNesting) return line;
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
      ++i;
    }
  }
  return 0;
}

// The first line of one of the parser's messages, less its "[error] " and
// the name of the parser's function.
std::string ParserMessage(const std::string& what) {
  std::string first = what.substr(0, what.find('\n'));
  if (first.rfind("[error] ", 0) == 0) first.erase(0, 8);
  // The part before ": " is dropped only when it has no blank in it, as a function's name has
  // none. "toml::f: bad value" becomes "bad value", while "bad value: x" stays whole.
  std::size_t colon = first.find(": ");
  if (colon != std::string::npos && first.find(' ') > colon) first.erase(0, colon + 2);
  return first;
}

// Reading one source file, with the file's name and the line of each entry
// in every message.  Texts come out in code page 437, the data files' own.
class Reader {
 public:
  // The checks run in a fixed order: the encoding, then the nesting, and only then the parser.
  // Each failure is thrown as a SourceError, so a Reader that exists holds a fully parsed source.
  Reader(std::string file, const std::string& text) : file_(std::move(file)) {
    // A source is UTF-8 throughout; the parser is not safe on other bytes
    // (in a literal text it reads past its buffer).
    const std::size_t bad = vt::FirstNonUtf8(text);
    if (bad != std::string::npos)
      throw SourceError(file_ + ":" +
                        std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n')) +
                        ": bytes that are not UTF-8");
    if (int line = TooDeepAt(text))
      throw SourceError(file_ + ":" + std::to_string(line) +
                        ": lists or tables nested deeper than " + std::to_string(kMaxNesting));
    std::istringstream in(text);
    try {
      root_ = toml::parse<toml::discard_comments, std::map, std::vector>(in, file_);
    } catch (const toml::exception& e) {
      throw SourceError(file_ + ":" + std::to_string(e.location().line()) + ": " +
                        ParserMessage(e.what()));
    } catch (const std::exception& e) {
      throw SourceError(file_ + ": " + ParserMessage(e.what()));
    }
  }

  const Toml& root() const { return root_; }

  // The texts quoted in `what` are code page 437, as the records hold them.
  [[noreturn]] void fail(const Toml& at, const std::string& what) const {
    throw SourceError(file_ + ":" + std::to_string(at.location().line()) + ": " + vt::Utf8FromCp437(what));
  }

  // The entries of `[[key]]`, none when absent.
  std::vector<const Toml*> entries(const char* key) const {
    // The pointers lead into root_, so they hold only as long as this Reader lives.
    std::vector<const Toml*> out;
    if (!root_.is_table() || !root_.contains(key)) return out;
    const Toml& n = root_.at(key);
    if (!n.is_array())
      fail(n, std::string("\"") + key + "\" must be a list of [[" + key + "]] tables");
    for (const Toml& e : n.as_array()) {
      if (!e.is_table()) fail(e, std::string("each ") + key + " must be a [[" + key + "]] table");
      out.push_back(&e);
    }
    return out;
  }

  // Refuses any key outside `keys`, so that a misspelt optional key is reported instead of quietly
  // taking its default. The line reported is that of the key's value.
  void onlyKeys(const Toml& t, const std::set<std::string>& keys) const {
    for (const auto& [k, v] : t.as_table())
      if (!keys.count(k)) fail(v, "unknown key \"" + codePage(v, "a key", k) + "\"");
  }

  // A text of at most `maxLen` characters.
  std::string text(const Toml& t, const char* key, std::size_t maxLen, bool required = true,
                   const std::string& fallback = "") const {
    if (!t.contains(key)) {
      if (required) fail(t, std::string("missing \"") + key + "\"");
      return fallback;
    }
    const Toml& n = t.at(key);
    if (!n.is_string()) fail(n, std::string("\"") + key + "\" must be a text");
    // The length is measured after the conversion, where each character is one byte. An accented
    // letter that takes two bytes in UTF-8 counts as one, just as it fills one place in a record.
    std::string v = codePage(n, std::string("\"") + key + "\"", n.as_string().str);
    if (v.size() > maxLen)
      fail(n, std::string("\"") + key + "\" \"" + v + "\" is longer than " +
                  std::to_string(maxLen) + " characters");
    return v;
  }

  // A missing key gives `fallback`, which is not held against the range, or a fault when
  // `required` is set; in that case the fallback has no effect.
  int integer(const Toml& t, const char* key, int lo, int hi, bool required, int fallback) const {
    if (!t.contains(key)) {
      if (required) fail(t, std::string("missing \"") + key + "\"");
      return fallback;
    }
    const Toml& n = t.at(key);
    if (!n.is_integer()) fail(n, std::string("\"") + key + "\" must be a whole number");
    // The range is tested on the 64-bit value, before it is narrowed. Narrowing first could turn
    // 4294967297 into 1 and let it pass.
    const std::int64_t v = n.as_integer();
    if (v < lo || v > hi)
      fail(n, std::string("\"") + key + "\" " + std::to_string(v) + " is outside " +
                  std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
  }

  double real(const Toml& t, const char* key, double lo, double hi) const {
    if (!t.contains(key)) fail(t, std::string("missing \"") + key + "\"");
    const Toml& n = t.at(key);
    // A whole number is accepted as well, so a source may say 1 for 1.0.
    double v = 0;
    if (n.is_floating())
      v = n.as_floating();
    else if (n.is_integer())
      v = static_cast<double>(n.as_integer());
    else
      fail(n, std::string("\"") + key + "\" must be a number");
    // Written as a negated "inside" test because TOML allows nan: every comparison with nan is
    // false, so this form refuses it where v < lo || v > hi would let it through.
    if (!(v >= lo && v <= hi))
      fail(n, std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    return v;
  }

  // An absent flag counts as false, but a value of another type is a fault: neither 1 nor "true"
  // is accepted.
  bool flag(const Toml& t, const char* key) const {
    if (!t.contains(key)) return false;
    const Toml& n = t.at(key);
    if (!n.is_boolean()) fail(n, std::string("\"") + key + "\" must be true or false");
    return n.as_boolean();
  }

  // A list of non-empty names, none when absent.
  std::vector<std::string> texts(const Toml& t, const char* key, std::size_t maxLen) const {
    std::vector<std::string> out;
    if (!t.contains(key)) return out;
    const Toml& n = t.at(key);
    if (!n.is_array()) fail(n, std::string("\"") + key + "\" must be a list of texts");
    for (const Toml& e : n.as_array()) {
      if (!e.is_string()) fail(e, std::string("\"") + key + "\" must hold texts only");
      std::string v = codePage(e, std::string("\"") + key + "\"", e.as_string().str);
      // An empty name would vanish between separators once the names are joined, and in a fixed
      // record it would look like an unused one.
      if (v.empty()) fail(e, std::string("an empty name in \"") + key + "\"");
      if (v.size() > maxLen)
        fail(e, "\"" + v + "\" is longer than " + std::to_string(maxLen) + " characters");
      out.push_back(v);
    }
    return out;
  }

  bool extended(const Toml& t) const {
    std::string e = text(t, "edition", 16, false, "rulebook");
    // The default "rulebook" passes this test, so the fault is reached only when the key is
    // present and t.at("edition") can be looked up.
    if (e != "rulebook" && e != "extended")
      fail(t.at("edition"), "edition \"" + e + "\" is neither \"rulebook\" nor \"extended\"");
    return e == "extended";
  }

  // `utf8` in code page 437; a character without a form there, or a control
  // character, is a fault of `what` at `at`.
  std::string codePage(const Toml& at, const std::string& what, const std::string& utf8) const {
    // Cp437Of reports through `problem`, and any text there stops the reading. The converted text
    // is returned only when the whole of it could be converted.
    std::string problem;
    std::string out = vt::Cp437Of(utf8, problem);
    if (!problem.empty()) fail(at, what + " holds " + problem);
    return out;
  }

 private:
  std::string file_;
  Toml root_;
};

// Rounds instead of cutting off, because two decimals are seldom exact in binary: 0.29 * 100 comes
// out just below 29 and would be cut to 28.
int Hundredths(double g) { return static_cast<int>(std::lround(g * 100.0)); }

// Gives "A*B*C" for three names and an empty text for none. The length checks on language lists
// use this form, so they measure the separators as well.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : "*") + n;
  return list;
}

std::vector<std::string> LanguagesFrom(const std::string& text) {
  Reader r("languages.toml", text);
  r.onlyKeys(r.root(), {"languages"});
  std::vector<std::string> languages = r.texts(r.root(), "languages", 26);
  std::set<std::string> seen;
  for (const std::string& l : languages) {
    // Joined lists are split at "*", so a language named "A*B" could not be told from the two
    // languages A and B.
    if (l.find('*') != std::string::npos)
      r.fail(r.root(), "language \"" + l + "\" holds a \"*\", the list separator");
    if (!seen.insert(l).second) r.fail(r.root(), "language \"" + l + "\" is listed twice");
  }
  return languages;
}

std::vector<SourceSkill> SkillsFrom(const std::string& text) {
  Reader r("skills.toml", text);
  r.onlyKeys(r.root(), {"skill"});
  std::vector<SourceSkill> skills;
  std::set<std::string> names;
  for (const Toml* t : r.entries("skill")) {
    r.onlyKeys(*t, {"name", "max", "core", "frontier", "edition"});
    SourceSkill s;
    s.name = r.text(*t, "name", 26);
    if (s.name.empty()) r.fail(*t, "an empty skill name");
    // Only the name is required: a skill without further keys has a maximum of 10, no background
    // flag, and belongs to the rulebook edition.
    s.maxLevel = r.integer(*t, "max", 0, 10, false, 10);
    s.core = r.flag(*t, "core");
    s.frontier = r.flag(*t, "frontier");
    s.extended = r.extended(*t);
    // Names must be unique across both editions, because careers refer to skills by name alone.
    if (!names.insert(s.name).second) r.fail(*t, "skill \"" + s.name + "\" is listed twice");
    skills.push_back(s);
  }
  return skills;
}

// What a career's entries are checked against.
struct Known {
  // Both sets hold names that a Reader has already converted to code page 437, so they can be
  // compared byte by byte with the names read from the careers and nations.
  std::set<std::string> skills;
  std::set<std::string> languages;
};

void NeedSkill(const Reader& r, const Known& known, const SourceCareer& c,
               const std::string& skill, const Toml& at) {
  // The set holds the skills of both editions, so a rulebook career may name an extended skill
  // here. EditionCareers then leaves that skill out of the rulebook file.
  if (!known.skills.count(skill))
    r.fail(at, "career \"" + c.name + "\": no skill is named \"" + skill + "\"");
}

// The Primary and Related skills: each known, none named twice.
void SkillTypesFrom(const Reader& r, const Toml& t, const Known& known, SourceCareer& c) {
  c.primary = r.texts(t, "primary", 26);
  c.related = r.texts(t, "related", 26);
  // One set serves both lists, since a skill holds a single type in the record and a second
  // mention would overwrite the first.
  std::set<std::string> typed;
  for (const std::string& s : c.primary) {
    NeedSkill(r, known, c, s, t);
    if (!typed.insert(s).second)
      r.fail(t, "career \"" + c.name + "\": \"" + s + "\" is listed twice");
  }
  for (const std::string& s : c.related) {
    NeedSkill(r, known, c, s, t);
    if (!typed.insert(s).second)
      r.fail(t, "career \"" + c.name + "\": \"" + s +
                    "\" is both Primary and Related, or listed twice");
  }
}

void GivenFrom(const Reader& r, const Toml& t, const Known& known, SourceCareer& c) {
  if (!t.contains("given")) return;
  const Toml& g = t.at("given");
  if (!g.is_table()) r.fail(g, "\"given\" must be a table of skill = points");
  // The skill names are keys here, so they need their own conversion before they can be looked up.
  // Faults are reported at the line of the value.
  for (const auto& [k, v] : g.as_table()) {
    std::string skill = r.codePage(v, "a skill name of \"given\"", k);
    NeedSkill(r, known, c, skill, v);
    // The type is tested first, because as_integer throws on any other type. The upper limit is
    // what the record's single byte can hold, and points of 0 would say the same as leaving the
    // skill out.
    if (!v.is_integer() || v.as_integer() < 1 || v.as_integer() > 255)
      r.fail(v, "career \"" + c.name + "\": points given to \"" + skill + "\" must be 1..255");
    c.given.emplace_back(skill, static_cast<int>(v.as_integer()));
  }
}

void SpecialtiesFrom(const Reader& r, const Toml& t, const Known& known, SourceCareer& c) {
  if (!t.contains("specialty")) return;
  const Toml& sp = t.at("specialty");
  if (!sp.is_array()) r.fail(sp, "\"specialty\" must be a list of [[career.specialty]] tables");
  // A record has one bit for each group in the specMask byte and eight characters each in
  // specPoints and specKinds, so a ninth group would have no place.
  if (sp.as_array().size() > 8)
    r.fail(sp, "career \"" + c.name + "\" has more than 8 specialty groups");
  for (const Toml& e : sp.as_array()) {
    if (!e.is_table()) r.fail(e, "each specialty must be a table");
    r.onlyKeys(e, {"kind", "points", "skills"});
    SourceGroup grp;
    std::string kind = r.text(e, "kind", 1);
    // An empty kind passes the length limit of 1 but fails this test, so kind[0] below is one of
    // the four letters.
    if (kind != "P" && kind != "R" && kind != "U" && kind != "T")
      r.fail(e, "career \"" + c.name + "\": specialty kind \"" + kind + "\" is not P, R, U or T");
    grp.kind = kind[0];
    // The limit of 9 keeps the points to a single digit, as EditionCareers writes them into one
    // character of specPoints.
    grp.points = r.integer(e, "points", 0, 9, true, 0);
    grp.skills = r.texts(e, "skills", 26);
    if (grp.skills.empty())
      r.fail(e, "career \"" + c.name + "\": a specialty group without skills");
    if (grp.skills.size() > static_cast<std::size_t>(vg::MAXSPECGROUP))
      r.fail(e, "career \"" + c.name + "\": a specialty group of more than " +
                    std::to_string(vg::MAXSPECGROUP) + " skills");
    for (const std::string& s : grp.skills) NeedSkill(r, known, c, s, e);
    c.groups.push_back(grp);
  }
}

// The attributes that suit the career: one to three, each once.
void AttributesFrom(const Reader& r, const Toml& t, SourceCareer& c) {
  // Leaving the key out is allowed and gives the career no line in the aptitudes file, but an
  // empty list is a fault.
  if (!t.contains("attributes")) return;
  const std::vector<std::string> names = r.texts(t, "attributes", 26);
  if (names.empty() || names.size() > vg::MAXAPTITUDES)
    r.fail(t.at("attributes"), "career \"" + c.name + "\": \"attributes\" names " +
                                   std::to_string(names.size()) + ", not 1.." +
                                   std::to_string(vg::MAXAPTITUDES));
  for (const std::string& name : names) {
    // Attribute numbers begin at 1, with 0 standing for a name that is not known. Comparing the
    // numbers below instead of the names catches a repeat even if two spellings gave the same
    // number.
    const int n = vg::AttributeNumber(name);
    if (n == 0)
      r.fail(t.at("attributes"), "career \"" + c.name + "\": \"" + name +
                                     "\" is not an attribute (Size, Strength, Dexterity, "
                                     "Endurance, Determination, Intelligence, Eloquence, "
                                     "Education)");
    if (std::find(c.attributes.begin(), c.attributes.end(), n) != c.attributes.end())
      r.fail(t.at("attributes"), "career \"" + c.name + "\": \"" + name + "\" is named twice");
    c.attributes.push_back(n);
  }
}

SourceCareer CareerFrom(const Reader& r, const Toml& t, const Known& known) {
  r.onlyKeys(t, {"name", "branch", "cool", "language_points", "language_other", "languages",
                 "primary", "related", "given", "specialty", "attributes", "edition"});
  SourceCareer c;
  c.name = r.text(t, "name", 26);
  if (c.name.empty()) r.fail(t, "an empty career name");
  c.branch = r.text(t, "branch", 26);
  c.coolBonus = r.integer(t, "cool", -32768, 32767, false, 0);
  c.langPoints = r.integer(t, "language_points", -9, 99, false, 0);
  c.langSecond = r.integer(t, "language_other", 0, 99, false, 0);
  c.languages = r.texts(t, "languages", 26);
  c.extended = r.extended(t);
  // The name has to be read before these helpers run, since they quote c.name in their messages.
  SkillTypesFrom(r, t, known, c);
  for (const std::string& l : c.languages)
    if (!known.languages.count(l))
      r.fail(t, "career \"" + c.name + "\": language \"" + l + "\" is not in languages.toml");
  GivenFrom(r, t, known, c);
  SpecialtiesFrom(r, t, known, c);
  AttributesFrom(r, t, c);
  // The 6 is the head that EditionCareers puts before the list, for example " 2 01 ". The head and
  // the joined list share one field of 80 characters, which leaves 74 for the list.
  if (6 + JoinNames(c.languages).size() > 80)
    r.fail(t, "career \"" + c.name + "\": the language list is longer than 74 characters");
  return c;
}

std::vector<SourceCareer> CareersFrom(const std::string& text, const Known& known) {
  Reader r("careers.toml", text);
  r.onlyKeys(r.root(), {"career"});
  std::vector<SourceCareer> careers;
  std::set<std::string> names;
  for (const Toml* t : r.entries("career")) {
    // Each entry is checked fully before its name is compared with the earlier ones, so a repeated
    // career with a fault of its own is reported for that fault first.
    careers.push_back(CareerFrom(r, *t, known));
    if (!names.insert(careers.back().name).second)
      r.fail(*t, "career \"" + careers.back().name + "\" is listed twice");
  }
  return careers;
}

std::vector<SourceNation> NationsFrom(const std::string& text,
                                      const std::set<std::string>& languages) {
  Reader r("nations.toml", text);
  r.onlyKeys(r.root(), {"nation"});
  std::vector<SourceNation> nations;
  std::set<std::string> names;
  for (const Toml* t : r.entries("nation")) {
    r.onlyKeys(*t, {"name", "region", "languages", "colonies"});
    SourceNation n;
    n.name = r.text(*t, "name", 26);
    if (n.name.empty()) r.fail(*t, "an empty nation name");
    if (!names.insert(n.name).second) r.fail(*t, "nation \"" + n.name + "\" is listed twice");
    n.region = r.text(*t, "region", 3);
    // Pads a shorter code with blanks, as both the region table and the fixed columns of
    // NationsText use three characters. An empty region becomes three blanks and is judged by the
    // table like any other.
    n.region.resize(3, ' ');
    if (!IsRegionCode(n.region))
      r.fail(*t, "nation \"" + n.name + "\": region \"" + n.region + "\" is not a region code");
    n.languages = r.texts(*t, "languages", 26);
    for (const std::string& l : n.languages)
      if (!languages.count(l))
        r.fail(*t, "nation \"" + n.name + "\": language \"" + l + "\" is not in languages.toml");
    std::string list = JoinNames(n.languages);
    // This is checked on the joined form: three languages of 9 letters come to 27, but with two
    // separators to 29.
    if (list.size() > 26)
      r.fail(*t, "nation \"" + n.name + "\": the language list \"" + list +
                     "\" is longer than 26 characters");
    n.colonies = r.flag(*t, "colonies");
    nations.push_back(n);
  }
  return nations;
}

std::vector<SourceColony> ColoniesFrom(const std::string& text,
                                       const std::vector<SourceNation>& nations) {
  std::set<std::string> nationNames;
  for (const SourceNation& n : nations) nationNames.insert(n.name);
  Reader r("colonies.toml", text);
  r.onlyKeys(r.root(), {"colony"});
  std::vector<SourceColony> colonies;
  for (const Toml* t : r.entries("colony")) {
    r.onlyKeys(*t, {"nationality", "founded", "system", "world", "location", "size", "gravity"});
    SourceColony c;
    c.nationality = r.text(*t, "nationality", 19);
    // A nationality that begins with "*" is exempt from the lookup. Any other must be spelled
    // exactly like a nation, which is why the nations are read before the colonies.
    if (c.nationality.empty() || (c.nationality[0] != '*' && !nationNames.count(c.nationality)))
      r.fail(*t, "colony nationality \"" + c.nationality +
                     "\" neither begins with \"*\" nor is a nation of nations.toml");
    // Four digits on both ends, so that the year fills its column in ColoniesText exactly.
    c.founded = r.integer(*t, "founded", 1000, 9999, true, 0);
    c.system = r.text(*t, "system", 22);
    c.world = r.text(*t, "world", 18);
    std::string loc = r.text(*t, "location", 8);
    if (loc != "Core" && loc != "Frontier")
      r.fail(*t, "colony \"" + c.world + "\": location \"" + loc + "\" is neither Core nor Frontier");
    c.location = loc[0];
    c.size = r.text(*t, "size", 10);
    // With 9.99 as the upper limit, "%4.2f" gives four characters, and the gravity class after it
    // stays in its column.
    c.gravity = r.real(*t, "gravity", 0.0, 9.99);
    colonies.push_back(c);
  }
  return colonies;
}

}  // namespace

// Works on whole hundredths, so the class agrees with the two decimals written to the file and
// does not depend on how a fraction such as 0.29 is held in binary.
int GravityClass(double gravity) { return vg::GravityClassOfHundredths(Hundredths(gravity)); }

Sources ParseSources(const std::string& skillsText, const std::string& careersText,
                     const std::string& languagesText, const std::string& nationsText,
                     const std::string& coloniesText) {
  Sources src;
  // Languages and skills first: the careers and nations are checked against them.
  src.languages = LanguagesFrom(languagesText);
  src.skills = SkillsFrom(skillsText);
  // Skill names go in for both editions, whichever a career belongs to. The sets must be complete
  // before CareersFrom and NationsFrom run.
  Known known;
  known.languages.insert(src.languages.begin(), src.languages.end());
  for (const SourceSkill& s : src.skills) known.skills.insert(s.name);
  src.careers = CareersFrom(careersText, known);
  src.nations = NationsFrom(nationsText, known.languages);
  src.colonies = ColoniesFrom(coloniesText, src.nations);
  return src;
}

Sources LoadSources(const std::string& folder) {
  // C++ leaves the order in which arguments are evaluated open, so when several files are missing
  // it is not fixed which one is reported.
  auto at = [&](const char* name) { return ReadText(folder + "/" + name); };
  return ParseSources(at("skills.toml"), at("careers.toml"), at("languages.toml"),
                      at("nations.toml"), at("colonies.toml"));
}

// The extended edition holds every skill and the rulebook edition those not marked extended, both
// in the order of the source. A skill's place in the result is its number, so one skill may have
// two: after one rulebook and one extended skill, the next rulebook skill is 3 in the extended
// edition and 2 in the rulebook.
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
  // The numbers must come from the same edition's skill list that is written beside these careers,
  // as the careers file holds only numbers and no skill names.
  std::vector<vg::SkillFileRec> skills = EditionSkills(src, extended);
  std::map<std::string, int> index;
  for (std::size_t i = 0; i < skills.size(); ++i) index[skills[i].name.str()] = static_cast<int>(i + 1);
  std::set<std::string> anyEdition;
  for (const SourceSkill& s : src.skills) anyEdition.insert(s.name);
  // Tells two cases apart: a name that no edition has is an error, while one that exists only in
  // the other edition gives 0. The callers test for 0, and so skip the skill without touching
  // entry 0 of the arrays.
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
    // This comes to six characters for the ranges CareerFrom allows: 2 and 1 give " 2 01 ", and -9
    // and 12 give "-9 12 ". The languages follow directly.
    std::snprintf(head, sizeof head, "%2d %02d ", c.langPoints, c.langSecond);
    k.langInfo = std::string(head) + list;
    // Each skill of the edition starts as Unrelated, and the two loops below then overwrite the
    // Primary and Related ones. The order matters, as this loop would wipe their values if it came
    // later.
    for (std::size_t j = 1; j <= skills.size(); ++j) k.skillType[j] = 3;
    for (const std::string& s : c.primary)
      if (int i = find(c, s)) k.skillType[i] = 1;
    for (const std::string& s : c.related)
      if (int i = find(c, s)) k.skillType[i] = 2;
    for (const auto& [s, points] : c.given)
      if (int i = find(c, s)) k.givenPoints[i] = static_cast<std::uint8_t>(points);
    std::string specPoints, specKinds;
    // Group g sets bit g of the mask, so a skill in the first and third groups gets 1 + 4 = 5.
    // When none of a group's skills is in this edition, the group still takes its character in
    // both texts, which keeps the later groups on their bits.
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      specPoints += static_cast<char>('0' + c.groups[g].points);
      specKinds += c.groups[g].kind;
      for (const std::string& s : c.groups[g].skills)
        if (int i = find(c, s)) k.specMask[i] |= static_cast<std::uint8_t>(1u << g);
    }
    // Unused groups are filled up to eight characters: groups of 2 points kind P and 1 point kind
    // T give "21000000" and "PT------".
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

// Exactly `width` characters, cut or padded, which keeps the columns after it in place. Text from
// the sources has already been held to these widths, so for it only the padding takes effect.
std::string Column(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// The line ends stand between the lines only, so the file does not end in one and an extra empty
// line cannot be read after the last record.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}


}  // namespace

// A list file whose records are lines of `format`: the heading, then the
// lines, more than the list holds refused (`source`: where they came from).
template <class Row, std::size_t N>
std::string ListText(const vg::ListFormat<Row, N>& format, const char* source,
                     const std::vector<std::string>& lines) {
  if (lines.size() - 1 > N)
    throw SourceError(std::string(source) + ": more than " + std::to_string(N) + " " +
                      std::string(format.records));
  return Join(lines);
}

std::string NationsText(const Sources& src) {
  std::vector<std::string> lines;
  lines.push_back(vg::ListLine({{vg::NATION_FLAG, "S"},
                                {vg::NATION_REGION, "Reg"},
                                {vg::NATION_COUNTRY, "Country"},
                                {vg::NATION_LANGUAGES, "Language(s)"}}));
  for (const SourceNation& n : src.nations) {
    std::string list;
    for (const std::string& l : n.languages) list += (list.empty() ? "" : "*") + l;
    lines.push_back(vt::CEW(vg::ListLine({{vg::NATION_FLAG, n.colonies ? "S" : " "},
                                          {vg::NATION_REGION, n.region},
                                          {vg::NATION_COUNTRY, n.name},
                                          {vg::NATION_LANGUAGES, list}})));
  }
  return ListText(vg::NATIONLIST, "nations.toml", lines);
}

std::string AptitudesText(const Sources& src) {
  std::vector<std::string> lines;
  lines.push_back(vt::CEW(Column("Career", 27) + "Attributes"));
  // There is one aptitudes file for both editions, so careers of either edition go in. A career
  // without attributes has no line, and the file may consist of the heading alone.
  for (const SourceCareer& c : src.careers)
    if (!c.attributes.empty()) lines.push_back(vg::FormatAptitudeLine(c.name, c.attributes));
  return Join(lines);
}

std::string ColoniesText(const Sources& src) {
  std::vector<std::string> lines;
  lines.push_back(vg::ListLine({{vg::COLONY_NATIONALITY, "Nationality"},
                                {vg::COLONY_FOUNDED, "Year"},
                                {vg::COLONY_SYSTEM, "Star system"},
                                {vg::COLONY_WORLD, "World"},
                                {vg::COLONY_LOCATION, "L"},
                                {vg::COLONY_SIZE, "Size"},
                                {vg::COLONY_GRAVITY, "Grav"},
                                {vg::COLONY_CLASS, "C"}}));
  for (const SourceColony& c : src.colonies) {
    char year[8], grav[8];
    std::snprintf(year, sizeof year, "%4d", c.founded);
    std::snprintf(grav, sizeof grav, "%4.2f", c.gravity);
    const std::string location(1, c.location), gravityClass = std::to_string(GravityClass(c.gravity));
    lines.push_back(vg::ListLine({{vg::COLONY_NATIONALITY, c.nationality},
                                  {vg::COLONY_FOUNDED, year},
                                  {vg::COLONY_SYSTEM, c.system},
                                  {vg::COLONY_WORLD, c.world},
                                  {vg::COLONY_LOCATION, location},
                                  {vg::COLONY_SIZE, c.size},
                                  {vg::COLONY_GRAVITY, grav},
                                  {vg::COLONY_CLASS, gravityClass}}));
  }
  return ListText(vg::COLONYLIST, "colonies.toml", lines);
}

namespace {

template <class Rec, class Enc>
std::string Records(const std::vector<Rec>& recs, std::size_t count, Enc enc) {
  std::string out;
  // The file always has `count` records, with encoded blank ones filling the rest. Records past
  // `count` would be dropped without a word, so the lists are checked against their limits before
  // they come here.
  for (std::size_t i = 0; i < count; ++i) {
    auto b = i < recs.size() ? enc(recs[i]) : enc(Rec{});
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

}  // namespace

std::string SkillFileBytes(const std::vector<vg::SkillFileRec>& skills) {
  return Records(skills, vg::MAXSKILLS, vg::EncodeSkill);
}
std::string CareerFileBytes(const std::vector<vg::ACareer>& careers) {
  return Records(careers, vg::MAXCAREERS, vg::EncodeCareer);
}
std::string LangFileBytes(const std::vector<std::string>& languages) {
  // Records would cut a longer list silently, so the limit is enforced here. The other two lists
  // are checked in EditionSkills and EditionCareers.
  if (languages.size() > static_cast<std::size_t>(vg::MAXLANGS))
    throw SourceError("languages.toml: more than 80 languages");
  std::vector<vg::String26> names(languages.begin(), languages.end());
  return Records(names, vg::MAXLANGS, vg::EncodeLang);
}

NamedFiles BuiltFiles(const Sources& src) {
  return {
      {"SKILLS.DAT", SkillFileBytes(EditionSkills(src, false))},
      {"SKILLSX.DAT", SkillFileBytes(EditionSkills(src, true))},
      {"CAREERS.DAT", CareerFileBytes(EditionCareers(src, false))},
      {"CAREERSX.DAT", CareerFileBytes(EditionCareers(src, true))},
      {"LANGS.DAT", LangFileBytes(src.languages)},
      {"CLNYLIST.DAT", ColoniesText(src)},
      {"EARTHNAT.DAT", NationsText(src)},
      {std::string(vg::APTITUDEFILE), AptitudesText(src)},
  };
}

// Runs the built bytes through the generator's own parsers, without touching the disk, and turns a
// refusal into a SourceError. It should therefore be called before WriteFiles.
void CheckLoadable(const NamedFiles& files) {
  std::map<std::string, std::string_view> by;
  // The map holds views and not copies, so `files` must outlive it.
  for (const auto& [name, bytes] : files) by[name] = bytes;
  try {
    // A file missing from the list reads as an empty text here, because by[] adds an empty entry,
    // and it is then up to the parser to accept or refuse it. The two files further down are
    // optional, hence the count() before each lookup.
    vg::ParseEdition(by["SKILLS.DAT"], by["CAREERS.DAT"]);
    vg::ParseEdition(by["SKILLSX.DAT"], by["CAREERSX.DAT"], vg::EXTENDEDSKILLS,
                     vg::EXTENDEDCAREERS);
    vg::ParseLanguages(by["LANGS.DAT"]);
    vg::ParseColonies(by["CLNYLIST.DAT"]);
    vg::ParseNations(by["EARTHNAT.DAT"]);
    if (by.count(std::string(vg::NAMESFILE))) vg::ParseNameLists(by[std::string(vg::NAMESFILE)]);
    if (by.count(std::string(vg::APTITUDEFILE)))
      vg::ParseAptitudes(by[std::string(vg::APTITUDEFILE)]);
  } catch (const vt::RunError& e) {
    throw SourceError(std::string("the generator would refuse the files built: ") +
                      vt::Utf8FromCp437(e.what()));
  }
}

void WriteFiles(const NamedFiles& files, const std::string& folder) {
  namespace fs = std::filesystem;
  // Every file is made before anything is written, each beside the one it
  // replaces; only when all are whole and on the disk are they moved in,
  // each by a rename, so a build that fails changes nothing.
  const fs::path dir(folder);
  std::error_code ec;
  const bool existed = fs::is_directory(dir, ec);
  if (!existed && !fs::create_directories(dir, ec))
    throw SourceError(folder + ": cannot make the folder: " + ec.message());
  try {
    std::vector<std::unique_ptr<vt::WholeOutput>> outputs;
    for (const auto& [name, bytes] : files) {
      outputs.push_back(std::make_unique<vt::WholeOutput>((dir / name).string()));
      outputs.back()->write(bytes);
      outputs.back()->finish();
    }
    for (const auto& out : outputs) out->commit();
  } catch (...) {
    if (!existed) fs::remove_all(dir, ec);
    throw;
  }
}

}  // namespace vd

// --- the name lists -----------------------------------------------------------

#include "app/nationality/name_lists.h"
#include "tools/name_sources.h"

namespace vd {

namespace {

// A table of texts by text (`key` = { "from" = "to", ... }), in code page
// 437; none when absent.
std::vector<std::pair<std::string, std::string>> TextPairs(const Reader& r, const Toml& t,
                                                           const char* key) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!t.contains(key)) return out;
  const Toml& table = t.at(key);
  if (!table.is_table()) r.fail(table, std::string("\"") + key + "\" must be a table of texts");
  // The pairs come out in the order of their keys. A key has no position of its own here, so its
  // faults are reported at the line of its value.
  for (const auto& [k, v] : table.as_table()) {
    if (!v.is_string()) r.fail(v, std::string("\"") + key + "\" must hold texts only");
    out.emplace_back(r.codePage(v, std::string("a key of \"") + key + "\"", k),
                     r.codePage(v, std::string("\"") + key + "\"", v.as_string().str));
  }
  return out;
}

// The size test comes first, as the subtraction would wrap round for an ending longer than the
// name. An empty ending matches every name.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The woman's form of each family name: the one "female_family" gives it,
// else the name with the longest of the "female_endings" it ends in put
// in that ending's place, else the name itself.
std::vector<std::string> WomensForms(const Reader& r, const Toml& t, const SourceNames& n) {
  const auto forms = TextPairs(r, t, "female_family");
  const auto endings = TextPairs(r, t, "female_endings");
  // The result runs parallel to n.family, one form for each name in the same order; NamesText
  // pairs the two lists by index. The family names must therefore be filled in before this is
  // called.
  std::vector<std::string> out;
  std::set<std::string> formed, ended;
  for (const std::string& name : n.family) {
    std::string woman = name;
    const std::pair<std::string, std::string>* longest = nullptr;
    // With the endings "ski" = "ska" and "i" = "o", a name in "-ski" matches both; the longer one
    // wins, so three letters are dropped and "ska" is put on. An empty ending acts as the default,
    // since any longer match beats it.
    for (const auto& e : endings)
      if (EndsWith(name, e.first) && (!longest || e.first.size() > longest->first.size()))
        longest = &e;
    if (longest) {
      woman = name.substr(0, name.size() - longest->first.size()) + longest->second;
      // Only the ending that won is marked as used, and it is marked even if an explicit form
      // replaces the result below. An ending that always loses to a longer one is reported as
      // unused.
      ended.insert(longest->first);
    }
    const auto form = std::find_if(forms.begin(), forms.end(),
                                   [&](const auto& f) { return f.first == name; });
    if (form != forms.end()) {
      woman = form->second;
      formed.insert(name);
    }
    // Checked after the change, because a new ending can make a name that fitted too long for the
    // field.
    if (!vg::NameFits(woman, vg::MAXFAMILYNAME))
      r.fail(t, "the woman's form \"" + woman + "\" of \"" + name + "\" is longer than " +
                    std::to_string(vg::MAXFAMILYNAME) +
                    " characters or has a character the name field does not take");
    out.push_back(std::move(woman));
  }
  // An entry that no family name used is most likely misspelt, so it is a fault and not ignored.
  // The same goes for the endings below.
  for (const auto& f : forms)
    if (!formed.count(f.first))
      r.fail(t.at("female_family"), "\"female_family\" gives a form of \"" + f.first +
                                        "\", which is not in \"family\"");
  for (const auto& e : endings)
    if (!ended.count(e.first))
      r.fail(t.at("female_endings"), "no family name takes the ending \"" + e.first +
                                         "\" of \"female_endings\"");
  return out;
}

}  // namespace

std::vector<SourceNames> ParseNameSources(const std::string& text, const std::string& file) {
  Reader r(file, text);
  r.onlyKeys(r.root(), {"names"});
  std::vector<SourceNames> out;
  std::set<std::string> seen;
  for (const Toml* t : r.entries("names")) {
    r.onlyKeys(*t, {"language", "male", "female", "family", "female_endings", "female_family"});
    SourceNames n;
    // The line is kept with the record, so that a later message can still point into the source
    // after the Reader is gone.
    n.line = static_cast<int>(t->location().line());
    n.language = r.text(*t, "language", 26);
    if (!seen.insert(n.language).second) r.fail(*t, "a second list for \"" + n.language + "\"");
    auto names = [&](const char* key, std::size_t width) {
      std::vector<std::string> v = r.texts(*t, key, width);
      // A new set for each list: a name may not be repeated within one list, but the same name may
      // stand under both "male" and "female".
      std::set<std::string> listed;
      for (const std::string& s : v) {
        if (!vg::NameFits(s, width))
          r.fail(*t, "\"" + s + "\" in \"" + key + "\" has a character the name field does "
                     "not take (letters, inner blanks, - ' and . only)");
        if (!listed.insert(s).second)
          r.fail(*t, "\"" + s + "\" is listed twice in \"" + key + "\"");
      }
      return v;
    };
    n.male = names("male", vg::MAXGIVENNAME);
    n.female = names("female", vg::MAXGIVENNAME);
    n.family = names("family", vg::MAXFAMILYNAME);
    // This has to follow the family names, from which the women's forms are built.
    n.familyOfWomen = WomensForms(r, *t, n);
    out.push_back(std::move(n));
  }
  return out;
}

std::vector<SourceNames> LoadNameSources(const std::string& folder) {
  const std::string path = folder + "/names.toml";
  // The name lists are optional: without the file there are simply none. A file that exists but
  // cannot be opened is still an error, raised by ReadText.
  if (!std::filesystem::exists(path)) return {};
  return ParseNameSources(ReadText(path), path);
}

std::string NamesText(const std::vector<SourceNames>& names) {
  std::vector<std::string> lines = {vg::FormatNameLine('K', "Language", "Name")};
  for (const SourceNames& n : names) {
    for (const std::string& s : n.male) lines.push_back(vg::FormatNameLine('M', n.language, s));
    for (const std::string& s : n.female) lines.push_back(vg::FormatNameLine('F', n.language, s));
    for (std::size_t i = 0; i < n.family.size(); ++i) {
      lines.push_back(vg::FormatNameLine('S', n.language, n.family[i]));
      // A woman's form gets a line only where it differs from the family name, and that line comes
      // directly after the name it belongs to. The size test lets a list without women's forms
      // pass.
      if (i < n.familyOfWomen.size() && n.familyOfWomen[i] != n.family[i])
        lines.push_back(vg::FormatNameLine('W', n.language, n.familyOfWomen[i]));
    }
  }
  return Join(lines);
}


}  // namespace vd
