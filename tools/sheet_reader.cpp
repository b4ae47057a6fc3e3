#include "tools/sheet_reader.h"

#include <cstdlib>
#include <optional>

#include "app/body/attributes.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

constexpr int kFirstSkillRow = 21;
constexpr int kLastLeftRow = 64;  // the left skills column ends here

// The characters of a line from column `first` (1-based) on, `width` wide
// (to the end without a width).
std::string_view Cut(std::string_view line, int first, int width = 999) {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(width));
}

std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return vt::CEW(s);
}

// Reading one page; every fault names its row.
class Page {
 public:
  explicit Page(const std::vector<std::string>& lines) : lines_(lines) {}

  std::string_view row(int r) const { return lines_[static_cast<std::size_t>(r - 1)]; }

  [[noreturn]] void fail(int r, const std::string& what) const {
    throw SheetFault(r, "row " + std::to_string(r) + ": " + what);
  }

  // `text` at column `col` of row `r`.
  void expect(int r, int col, std::string_view text) const {
    if (Cut(row(r), col, static_cast<int>(text.size())) != text)
      fail(r, "\"" + std::string(text) + "\" expected at column " + std::to_string(col));
  }
  void blank(int r, int from, int to) const {
    for (char c : Cut(row(r), from, to - from + 1))
      if (c != ' ') fail(r, "columns " + std::to_string(from) + "-" + std::to_string(to) +
                                " should be blank");
  }

  // A whole number, blanks around it allowed.
  long number(int r, std::string_view text, const char* what) const {
    const std::string t = Trim(text);
    if (t.empty()) fail(r, std::string("no number for ") + what);
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) fail(r, std::string("\"") + t + "\" is no number for " + what);
    for (; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') fail(r, std::string("\"") + t + "\" is no number for " + what);
    return std::strtol(t.c_str(), nullptr, 10);
  }
  double real(int r, std::string_view text, const char* what) const {
    const std::string t = Trim(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') fail(r, std::string("\"") + t + "\" is no number for " + what);
    return v;
  }

  // "<value>/+<value div 4>" starting at `text`; returns the value and the
  // rest of the text after the quarter.
  std::int16_t scored(int r, std::string_view& text, const char* what) const {
    const std::size_t slash = text.find("/+");
    if (slash == std::string_view::npos) fail(r, std::string("no \"/+\" for ") + what);
    const long v = number(r, text.substr(0, slash), what);
    std::string_view rest = text.substr(slash + 2);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    const long q = number(r, rest.substr(0, digits), what);
    if (q != v / 4) fail(r, std::string("the modifier of ") + what + " is not its value div 4");
    text = rest.substr(digits);
    return static_cast<std::int16_t>(v);
  }

 private:
  const std::vector<std::string>& lines_;
};

void GravityRow(const Page& p, int r, std::string_view label, vg::AttrTable& table) {
  p.expect(r, 1, label);
  std::string_view text = Cut(p.row(r), 5, 36);
  for (std::size_t e = 1; e <= 4; ++e) {
    table[e] = p.scored(r, text, label.data());
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!Trim(text).empty()) p.fail(r, "more than four gravity columns");
}

std::int16_t Attribute(const Page& p, int r, std::string_view label) {
  p.expect(r, 1, label);
  std::string_view text = Cut(p.row(r), 5, 10);
  const std::int16_t v = p.scored(r, text, std::string(label).c_str());
  if (!Trim(text).empty()) p.fail(r, "text after the " + std::string(label) + " value");
  return v;
}

// "Label = n" at column 15.
std::int16_t Counted(const Page& p, int r, std::string_view label) {
  p.expect(r, 15, label);
  return static_cast<std::int16_t>(
      p.number(r, Cut(p.row(r), 15 + static_cast<int>(label.size()), 40 - 15 - static_cast<int>(label.size()) + 1), label.data()));
}

// The right half's value at column 54 (after its label at 41).
std::string RightValue(const Page& p, int r, std::string_view label) {
  p.expect(r, 41, label);
  p.blank(r, 41 + static_cast<int>(label.size()), 53);
  return vt::CEW(Cut(p.row(r), 54));
}

std::int16_t Measured(const Page& p, int r, std::string_view label, std::string_view unit) {
  const std::string v = RightValue(p, r, label);
  if (v.size() < unit.size() || v.substr(v.size() - unit.size()) != unit)
    p.fail(r, "\"" + std::string(unit) + "\" expected after the " + std::string(label));
  return static_cast<std::int16_t>(p.number(r, std::string_view(v).substr(0, v.size() - unit.size()), label.data()));
}

void CareerRow(const Page& p, int r, vg::String26& name, std::int16_t& terms, std::int16_t& years) {
  const std::string_view line = p.row(r);
  terms = static_cast<std::int16_t>(p.number(r, Cut(line, 1, 1), "terms"));
  p.blank(r, 2, 2);
  name = vt::CEW(Cut(line, 3, 27));
  if (name.empty()) p.fail(r, "no career name");
  if (Cut(line, 32, 3) != "yrs") p.fail(r, "\"yrs\" expected at column 32");
  years = static_cast<std::int16_t>(p.number(r, Cut(line, 30, 2), "years"));
}

// A skill line: the name right-aligned in 26 columns, the level in 3.
std::optional<vg::ASkill> SkillAt(const Page& p, int r, int col) {
  const std::string_view part = Cut(p.row(r), col, 29);
  if (Trim(part).empty()) return std::nullopt;
  if (part.size() != 29 || !Trim(Cut(p.row(r), col + 29, 40 - 29)).empty())
    p.fail(r, "a skill line at column " + std::to_string(col) + " is 29 columns wide");
  vg::ASkill s;
  s.name = Trim(part.substr(0, 26));
  s.total = static_cast<std::int16_t>(p.number(r, part.substr(26, 3), "a skill level"));
  if (s.name.empty() || s.total < 0 || s.total > 10)
    p.fail(r, "not a skill and its level 0..10");
  return s;
}

std::string PageLengthFault(std::size_t rows) {
  return "the page has " + std::to_string(rows) + " rows, not 66";
}

}  // namespace

ReadSheet ReadPage(const std::vector<std::string>& lines) {
  if (lines.size() != static_cast<std::size_t>(vt::VHEIGHT))
    throw SheetFault(static_cast<int>(lines.size()) + 1, PageLengthFault(lines.size()));
  const Page p(lines);
  ReadSheet out;
  vg::MainStats& t = out.character.traits;

  p.expect(2, 10, "VORTEL CHARACTER DATA");
  {
    const std::string date = Trim(Cut(p.row(2), 41));
    const std::size_t a = date.find('-'), b = date.find('-', a + 1);
    if (a == std::string::npos || b == std::string::npos) p.fail(2, "no date month-day-year");
    out.date.month = static_cast<int>(p.number(2, std::string_view(date).substr(0, a), "month"));
    out.date.day = static_cast<int>(p.number(2, std::string_view(date).substr(a + 1, b - a - 1), "day"));
    out.date.year = static_cast<int>(p.number(2, std::string_view(date).substr(b + 1), "year"));
  }
  t.name = vt::CEW(Cut(p.row(4), 1, 40));
  t.nationality = RightValue(p, 4, "Nationality: ");
  p.expect(5, 1, "%");
  t.player = vt::CEW(Cut(p.row(5), 3, 38));
  t.homeSystem = RightValue(p, 5, "Home System: ");
  p.expect(6, 1, "      Z-G    L-G    N-G    H-G");
  t.homeWorld = RightValue(p, 6, "Home Planet: ");

  GravityRow(p, 7, "Str ", t.strTable);
  {
    p.expect(7, 41, "Gravity: ");
    const std::string_view g = Cut(p.row(7), 50);
    const std::size_t unit = g.find("g ");
    if (unit == std::string_view::npos) p.fail(7, "no \"g \" after the gravity");
    t.gravityVal = p.real(7, g.substr(0, unit), "the gravity");
    t.gravity = vt::CEW(g.substr(unit + 2));
  }
  GravityRow(p, 8, "Dex ", t.dexTable);
  {
    const std::string_view right = Cut(p.row(8), 41, 13);
    const std::size_t colon = right.find(':');
    if (colon == std::string_view::npos) p.fail(8, "no \"Core:\" or \"Frontier:\"");
    t.frontierCore = right.substr(0, colon);
    t.homeSize = vt::CEW(Cut(p.row(8), 54));
  }
  t.size = Attribute(p, 10, "Size");
  t.consciousness = Counted(p, 10, "Consciousness = ");
  t.gender = vt::CEW(Cut(p.row(10), 41, 13));
  if (t.gender == "Male") t.gender = vg::MALE;
  p.expect(10, 54, "Age: ");
  t.age = static_cast<std::int16_t>(p.number(10, Cut(p.row(10), 59), "the age"));
  t.endur = Attribute(p, 11, "End ");
  t.lifeLevel = Counted(p, 11, "Life Level = ");
  p.expect(11, 41, "Birth Year:  ");
  t.birthYear = static_cast<std::int16_t>(p.number(11, Cut(p.row(11), 54), "the birth year"));
  t.looks = RightValue(p, 12, "Appearance: ");
  t.det = Attribute(p, 13, "Det ");
  t.coolness = Counted(p, 13, "Coolness Under Fire = ");
  t.eyeSight = RightValue(p, 13, "Eyesight: ");
  t.intel = Attribute(p, 14, "Int ");
  t.hearing = RightValue(p, 14, "Hearing: ");
  t.elo = Attribute(p, 15, "Elo ");
  t.body = RightValue(p, 15, "Body Type: ");
  t.edu = Attribute(p, 16, "Edu ");
  t.mass = Measured(p, 16, "Mass: ", " kg");
  t.encum = Measured(p, 17, "Encumbrance: ", " kg");
  CareerRow(p, 18, t.firstCareer, t.firstTerms, t.firstYears);
  t.throw_ = Measured(p, 18, "Throw: ", " m");
  if (!Trim(Cut(p.row(19), 1, 40)).empty())
    CareerRow(p, 19, t.secondCareer, t.secondTerms, t.secondYears);
  {
    p.expect(19, 41, "Strike Damage ");
    const std::string v = vt::CEW(Cut(p.row(19), 55));
    if (v.size() < 4 || v.substr(v.size() - 4) != " DPV") p.fail(19, "\" DPV\" expected");
    t.bcd = p.real(19, std::string_view(v).substr(0, v.size() - 4), "the strike damage");
  }
  t.strength = t.strTable[3];
  t.dex = t.dexTable[3];

  // Skills down the left column; languages down the right one, then, when
  // the left column is full, the rest of the skills after one empty row.
  vg::MainSkills& skills = out.character.skills;
  vg::MainSkills& langs = out.character.langs;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    skills[i] = vg::ASkill{{}, -1};
    langs[i] = vg::ASkill{{}, -1};
  }
  std::size_t skillCount = 0, langCount = 0;
  int r = kFirstSkillRow;
  for (; r <= kLastLeftRow; ++r) {
    const auto s = SkillAt(p, r, 1);
    if (!s) break;
    skills[++skillCount] = *s;
  }
  const bool leftFull = r > kLastLeftRow;
  for (int rest = r; rest <= kLastLeftRow; ++rest)
    if (!Trim(Cut(p.row(rest), 1, 40)).empty()) p.fail(rest, "a skill after the end of the list");
  r = kFirstSkillRow;
  for (; r <= vt::VHEIGHT; ++r) {
    const std::string name = vt::CEW(Cut(p.row(r), 41));
    if (name.empty()) break;
    if (name.front() == ' ') p.fail(r, "a language starts at column 41");
    if (langCount == vg::MAXSKILLS) p.fail(r, "too many languages");
    langs[++langCount] = vg::ASkill{vg::String26(name), 0};
  }
  for (++r; r <= vt::VHEIGHT; ++r) {
    const auto s = leftFull ? SkillAt(p, r, 41) : std::nullopt;
    if (!s) {
      if (!Trim(Cut(p.row(r), 41)).empty()) p.fail(r, "text below the languages");
      continue;
    }
    if (skillCount == vg::MAXSKILLS) p.fail(r, "too many skills");
    skills[++skillCount] = *s;
  }
  return out;
}

void SplitPages(std::string_view bytes,
                const std::function<void(int page, const std::vector<std::string>& lines)>& onPage,
                const std::function<void(int page, int row, const std::string&)>& onFault) {
  int page = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    ++page;
    std::vector<std::string> lines;
    std::optional<std::pair<int, std::string>> fault;
    while (lines.size() < static_cast<std::size_t>(vt::VHEIGHT) && at < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", at);
      const std::size_t lf = bytes.find('\n', at);
      const int row = static_cast<int>(lines.size()) + 1;
      if (end == std::string_view::npos || lf < end + 1) {
        if (!fault) fault = {{row, "row " + std::to_string(row) + ": the line does not end in CR LF"}};
        const std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf + 1;
        lines.emplace_back(bytes.substr(at, stop - at));
        at = stop;
        continue;
      }
      lines.emplace_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    if (!fault && lines.size() != static_cast<std::size_t>(vt::VHEIGHT))
      fault = {{static_cast<int>(lines.size()) + 1, PageLengthFault(lines.size())}};
    if (fault)
      onFault(page, fault->first, fault->second);
    else
      onPage(page, lines);
  }
}

void ReadSheets(std::string_view bytes,
                const std::function<void(int page, const ReadSheet&)>& onSheet,
                const std::function<void(int page, int row, const std::string&)>& onFault) {
  SplitPages(
      bytes,
      [&](int page, const std::vector<std::string>& lines) {
        try {
          onSheet(page, ReadPage(lines));
        } catch (const SheetFault& e) {
          onFault(page, e.row, e.what());
        }
      },
      onFault);
}

std::string SheetSummary(int page, const vg::Character& ch) {
  const vg::MainStats& t = ch.traits;
  std::string s = "page " + std::to_string(page) + ": " + t.name.str() + ", " +
                  vt::CEW(t.gender.view()) + ", age " + std::to_string(t.age) + ", " +
                  t.nationality.str() + " (" + t.homeWorld.str() + ", " +
                  vt::CEW(t.gravity.view()) + "), " + t.firstCareer.str() + " " +
                  std::to_string(t.firstTerms) + " terms";
  if (!t.secondCareer.empty())
    s += ", " + t.secondCareer.str() + " " + std::to_string(t.secondTerms) + " terms";
  return s;
}

}  // namespace vd
