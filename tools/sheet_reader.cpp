// A saved sheet read back field by field into a character, and a sheet file
// split into its pages.
#include "tools/sheet_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "app/body/attributes.h"
#include "app/data/data_formats.h"
#include "base/code_page_text.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

constexpr int kFirstSkillRow = 21;
constexpr int kLastSkillRow = 64;  // both columns of skills end here
// The page's last column is never written: a line holds at most 79.
constexpr std::size_t kLineWidth = vt::TextInfo::visibleX - 1;

// The values a number of the page may take, the ends included.
struct Range {
  long lowest, highest;
};

// An attribute: the rules make 1 to 28 (20 rolled, 8 of modifiers), and
// the JSON layout takes up to 40.
constexpr Range kAttribute{1, 40};
// A count of the record's 16 bits.
constexpr Range kCount{0, std::numeric_limits<std::int16_t>::max()};
constexpr Range kCoolness{vg::COOLNESSLOWEST, vg::COOLNESSHIGHEST};  // the four columns
// A character starts at 18 and the sheet has two columns for the age.
constexpr Range kAge{18, 99};
constexpr Range kBirthYear{vg::SETTINGYEAR - kAge.highest, vg::SETTINGYEAR - kAge.lowest};
// Mass, encumbrance and throw: three columns.
constexpr Range kMass{1, 999};
constexpr Range kThreeColumns{0, 999};
// At most six terms of at most ten years each.
constexpr Range kTerms{0, 6};
constexpr Range kYears{0, 60};
constexpr Range kSkillLevel{0, 10};
// The date of the clock, in the years a sheet's date may have.
constexpr Range kMonth{1, 12};
constexpr Range kDay{1, 31};
constexpr Range kYear{vg::SHEETYEARFIRST, vg::SHEETYEARLAST};
// The real numbers, in hundredths and tenths: the gravity in its four
// columns, the strike damage in its three.
constexpr Range kGravityHundredths{0, 999};
constexpr Range kStrikeTenths{0, 99};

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

// A count of units of the last of `decimals` decimals as the sheet writes it.
std::string InUnits(long units, int decimals) {
  if (decimals == 0) return std::to_string(units);
  long scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  std::string fraction = std::to_string(units % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return std::to_string(units / scale) + "." + fraction;
}

std::string RangeText(const Range& range, int decimals = 0) {
  return InUnits(range.lowest, decimals) + ".." + InUnits(range.highest, decimals);
}

// A text of the page as a fault quotes it: in UTF-8, as the program shows
// the page's code page 437, so that no byte of the file reaches the
// terminal as a control.
std::string Quoted(std::string_view text) { return "\"" + vt::Utf8FromCp437(text) + "\""; }

// A label's words, as a fault names the field: "Life Level = " gives
// "Life Level", "Mass: " "Mass".
std::string FieldName(std::string_view label) {
  return vt::CEW(label.substr(0, std::min(label.find(" ="), label.find(':'))));
}

// The game's words of a field, as the record holds them (trailing blanks
// and an empty entry 0 left out when compared).
constexpr std::array<std::string_view, 5> kGravityClasses = {
    vg::GRAVITYBANDS[0].name, vg::GRAVITYBANDS[1].name, vg::GRAVITYBANDS[2].name,
    vg::GRAVITYBANDS[3].name, vg::GRAVITYBANDS[4].name};
constexpr std::array<std::string_view, 2> kGenders = {vg::MALE, vg::FEMALE};
constexpr std::array<std::string_view, 2> kCategories = {"Core", "Frontier"};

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
      fail(r, Quoted(text) + " expected at column " + std::to_string(col));
  }
  void blank(int r, int from, int to) const {
    for (char c : Cut(row(r), from, to - from + 1))
      if (c != ' ') fail(r, "columns " + std::to_string(from) + "-" + std::to_string(to) +
                                " should be blank");
  }

  // A whole number within `range`, blanks around it allowed.
  long number(int r, std::string_view text, const char* what, const Range& range) const {
    const std::string t = Trim(text);
    if (t.empty()) fail(r, std::string("no number for ") + what);
    long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::invalid_argument || end != t.data() + t.size())
      fail(r, Quoted(t) + " is no number for " + what);
    if (ec == std::errc::result_out_of_range || v < range.lowest || v > range.highest)
      fail(r, Quoted(t) + " is outside " + RangeText(range) + " for " + what);
    return v;
  }
  std::int16_t whole(int r, std::string_view text, const char* what, const Range& range) const {
    return static_cast<std::int16_t>(number(r, text, what, range));
  }
  // A number with `decimals` decimals, as the sheet writes it ("1.50"),
  // within `range` counted in units of its last decimal.
  double real(int r, std::string_view text, int decimals, const char* what,
              const Range& range) const {
    const std::string t = Trim(text);
    const std::size_t point = t.find('.');
    bool digits = point != std::string::npos && point > 0 &&
                  t.size() - point - 1 == static_cast<std::size_t>(decimals);
    for (std::size_t i = 0; digits && i < t.size(); ++i)
      digits = i == point || (t[i] >= '0' && t[i] <= '9');
    if (!digits)
      fail(r, Quoted(t) + " is no number of the form 0." +
                  std::string(static_cast<std::size_t>(decimals), '0') + " for " + what);
    long units = 0;
    const std::string all = t.substr(0, point) + t.substr(point + 1);
    const auto [end, ec] = std::from_chars(all.data(), all.data() + all.size(), units);
    if (ec != std::errc{} || units < range.lowest || units > range.highest)
      fail(r, Quoted(t) + " is outside " + RangeText(range, decimals) + " for " + what);
    return std::strtod(t.c_str(), nullptr);
  }
  // `text` when it is one of `words` (compared without their trailing
  // blanks); returns its index there.
  std::size_t oneOf(int r, std::string_view text, std::span<const std::string_view> words,
                    const char* what) const {
    std::string known;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string_view word = vt::TrimmedRight(words[i]);
      if (word.empty()) continue;
      if (word == text) return i;
      known += (known.empty() ? "" : ", ") + std::string(word);
    }
    fail(r, std::string("the ") + what + " " + Quoted(text) + " is none of " + known);
  }

  // "<value>/+<value div 4>" starting at `text`; returns the value and the
  // rest of the text after the quarter.
  std::int16_t scored(int r, std::string_view& text, const char* what) const {
    const std::size_t slash = text.find("/+");
    if (slash == std::string_view::npos) fail(r, std::string("no \"/+\" for ") + what);
    const long v = number(r, text.substr(0, slash), what, kAttribute);
    std::string_view rest = text.substr(slash + 2);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    const long q = number(r, rest.substr(0, digits), what, kCount);
    if (q != v / 4) fail(r, std::string("the modifier of ") + what + " is not its value div 4");
    text = rest.substr(digits);
    return static_cast<std::int16_t>(v);
  }

 private:
  const std::vector<std::string>& lines_;
};

void GravityRow(const Page& p, int r, std::string_view label, vg::AttrTable& table) {
  p.expect(r, 1, label);
  const std::string what = FieldName(label);
  std::string_view text = Cut(p.row(r), 5, 36);
  for (std::size_t e = 1; e <= 4; ++e) {
    table[e] = p.scored(r, text, what.c_str());
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!Trim(text).empty()) p.fail(r, "more than four gravity columns");
}

std::int16_t Attribute(const Page& p, int r, std::string_view label) {
  p.expect(r, 1, label);
  const std::string what = FieldName(label);
  std::string_view text = Cut(p.row(r), 5, 10);
  const std::int16_t v = p.scored(r, text, what.c_str());
  if (!Trim(text).empty()) p.fail(r, "text after the " + what + " value");
  return v;
}

// "Label = n" at column 15, the number up to column 40.
std::int16_t Counted(const Page& p, int r, std::string_view label, const Range& range) {
  p.expect(r, 15, label);
  const int from = 15 + static_cast<int>(label.size());
  return p.whole(r, Cut(p.row(r), from, 40 - from + 1), FieldName(label).c_str(), range);
}

// The right half's value at column 54 (after its label at 41).
std::string RightValue(const Page& p, int r, std::string_view label) {
  p.expect(r, 41, label);
  p.blank(r, 41 + static_cast<int>(label.size()), 53);
  return vt::CEW(Cut(p.row(r), 54));
}

// The right half's value when it must be one of the game's `words`.
template <std::size_t N>
std::string_view RightWord(const Page& p, int r, std::string_view label,
                           const std::string_view (&words)[N], const char* what) {
  return words[p.oneOf(r, RightValue(p, r, label), words, what)];
}

std::int16_t Measured(const Page& p, int r, std::string_view label, std::string_view unit,
                      const Range& range) {
  const std::string v = RightValue(p, r, label);
  if (v.size() < unit.size() || v.substr(v.size() - unit.size()) != unit)
    p.fail(r, "\"" + std::string(unit) + "\" expected after the " + std::string(label));
  return p.whole(r, std::string_view(v).substr(0, v.size() - unit.size()),
                 FieldName(label).c_str(), range);
}

// "<terms> <name>" with the years at column 30 and "yrs" after them.
void CareerRow(const Page& p, int r, vg::String26& name, std::int16_t& terms, std::int16_t& years) {
  const std::string_view line = p.row(r);
  terms = p.whole(r, Cut(line, 1, 1), "the terms", kTerms);
  p.blank(r, 2, 2);
  name = vt::CEW(Cut(line, 3, 26));
  if (name.empty()) p.fail(r, "no career name");
  p.blank(r, 29, 29);
  if (Cut(line, 32, 3) != "yrs") p.fail(r, "\"yrs\" expected at column 32");
  years = p.whole(r, Cut(line, 30, 2), "the years", kYears);
  p.blank(r, 35, 40);
}

// A skill line: the name right-aligned in 26 columns, the level in 3.
std::optional<vg::ASkill> SkillAt(const Page& p, int r, int col) {
  const std::string_view part = Cut(p.row(r), col, 29);
  if (Trim(part).empty()) return std::nullopt;
  if (part.size() != 29 || !Trim(Cut(p.row(r), col + 29, 40 - 29)).empty())
    p.fail(r, "a skill line at column " + std::to_string(col) + " is 29 columns wide");
  vg::ASkill s;
  s.name = Trim(part.substr(0, 26));
  if (s.name.empty()) p.fail(r, "not a skill and its level 0..10");
  s.total = p.whole(r, part.substr(26, 3), "the skill level", kSkillLevel);
  return s;
}

// Row 2's date, month-day-year.
vg::SheetDate DateRow(const Page& p) {
  const std::string date = Trim(Cut(p.row(2), 41));
  const std::size_t a = date.find('-'), b = date.find('-', a + 1);
  if (a == std::string::npos || b == std::string::npos) p.fail(2, "no date month-day-year");
  const std::string_view d(date);
  vg::SheetDate out;
  out.month = static_cast<int>(p.number(2, d.substr(0, a), "the month", kMonth));
  out.day = static_cast<int>(p.number(2, d.substr(a + 1, b - a - 1), "the day", kDay));
  out.year = static_cast<int>(p.number(2, d.substr(b + 1), "the year", kYear));
  const std::chrono::year_month_day day{std::chrono::year(out.year),
                                        std::chrono::month(static_cast<unsigned>(out.month)),
                                        std::chrono::day(static_cast<unsigned>(out.day))};
  if (!day.ok()) p.fail(2, Quoted(date) + " is no day of the calendar");
  return out;
}

// A page of `rows` rows, not 66: the fault names the first row missing (or
// the first too many).
std::pair<int, std::string> PageLengthFault(std::size_t rows) {
  const int row = static_cast<int>(std::min<std::size_t>(rows, vt::VHEIGHT)) + 1;
  return {row, "row " + std::to_string(row) + ": the page has " + std::to_string(rows) +
                   " rows, not 66"};
}

}  // namespace

ReadSheet ReadPage(const std::vector<std::string>& lines) {
  if (lines.size() != static_cast<std::size_t>(vt::VHEIGHT)) {
    const auto [row, what] = PageLengthFault(lines.size());
    throw SheetFault(row, what);
  }
  const Page p(lines);
  for (int r = 1; r <= vt::VHEIGHT; ++r)
    if (p.row(r).size() > kLineWidth) p.fail(r, "the line is longer than 79 columns");
  ReadSheet out;
  vg::MainStats& t = out.character.traits;

  p.expect(2, 10, "VORTEL CHARACTER DATA");
  out.date = DateRow(p);
  t.name = vt::CEW(Cut(p.row(4), 1, 26));
  p.blank(4, 27, 40);
  t.nationality = RightValue(p, 4, "Nationality: ");
  p.expect(5, 1, "% ");
  t.player = vt::CEW(Cut(p.row(5), 3, 26));
  p.blank(5, 29, 40);
  t.homeSystem = RightValue(p, 5, "Home System: ");
  p.expect(6, 1, "      Z-G    L-G    N-G    H-G");
  t.homeWorld = RightValue(p, 6, "Home Planet: ");

  GravityRow(p, 7, "Str ", t.strTable);
  {
    p.expect(7, 41, "Gravity: ");
    const std::string_view g = Cut(p.row(7), 50);
    const std::size_t unit = g.find("g ");
    if (unit == std::string_view::npos) p.fail(7, "no \"g \" after the gravity");
    t.gravityVal = p.real(7, g.substr(0, unit), 2, "the gravity", kGravityHundredths);
    const std::size_t k = p.oneOf(7, vt::CEW(g.substr(unit + 2)), kGravityClasses, "gravity class");
    t.gravity = kGravityClasses[k];
    t.gClass = static_cast<std::uint8_t>(k);
  }
  GravityRow(p, 8, "Dex ", t.dexTable);
  {
    const std::string_view right = Cut(p.row(8), 41, 13);
    const std::size_t colon = right.find(':');
    if (colon == std::string_view::npos) p.fail(8, "no \"Core:\" or \"Frontier:\"");
    t.frontierCore = kCategories[p.oneOf(8, right.substr(0, colon), kCategories,
                                         "homeworld category")];
    p.blank(8, 41 + static_cast<int>(colon) + 1, 53);
    t.homeSize = vt::CEW(Cut(p.row(8), 54));
  }
  t.size = Attribute(p, 10, "Size");
  t.consciousness = Counted(p, 10, "Consciousness = ", kCount);
  t.gender = kGenders[p.oneOf(10, vt::CEW(Cut(p.row(10), 41, 13)), kGenders, "gender")];
  p.expect(10, 54, "Age: ");
  t.age = p.whole(10, Cut(p.row(10), 59), "the age", kAge);
  t.endur = Attribute(p, 11, "End ");
  t.lifeLevel = Counted(p, 11, "Life Level = ", kCount);
  p.expect(11, 41, "Birth Year:  ");
  t.birthYear = p.whole(11, Cut(p.row(11), 54), "the birth year", kBirthYear);
  t.looks = RightWord(p, 12, "Appearance: ", vg::looksNames, "appearance");
  t.det = Attribute(p, 13, "Det ");
  t.coolness = Counted(p, 13, "Coolness Under Fire = ", kCoolness);
  t.eyeSight = RightWord(p, 13, "Eyesight: ", vg::senseNames, "eyesight");
  t.intel = Attribute(p, 14, "Int ");
  t.hearing = RightWord(p, 14, "Hearing: ", vg::senseNames, "hearing");
  t.elo = Attribute(p, 15, "Elo ");
  t.body = RightWord(p, 15, "Body Type: ", vg::bodyNames, "body type");
  t.edu = Attribute(p, 16, "Edu ");
  t.mass = Measured(p, 16, "Mass: ", " kg", kMass);
  t.encum = Measured(p, 17, "Encumbrance: ", " kg", kThreeColumns);
  CareerRow(p, 18, t.firstCareer, t.firstTerms, t.firstYears);
  t.throw_ = Measured(p, 18, "Throw: ", " m", kThreeColumns);
  if (!Trim(Cut(p.row(19), 1, 40)).empty())
    CareerRow(p, 19, t.secondCareer, t.secondTerms, t.secondYears);
  {
    p.expect(19, 41, "Strike Damage ");
    const std::string v = vt::CEW(Cut(p.row(19), 55));
    if (v.size() < 4 || v.substr(v.size() - 4) != " DPV") p.fail(19, "\" DPV\" expected");
    t.bcd = p.real(19, std::string_view(v).substr(0, v.size() - 4), 1, "the strike damage",
                   kStrikeTenths);
  }
  t.strength = t.strTable[3];
  t.dex = t.dexTable[3];

  // Skills down the left column; languages down the right one, then, when
  // the left column is full, the rest of the skills after one empty row,
  // down to the same row as on the left.
  vg::MainSkills& skills = out.character.skills;
  vg::MainSkills& langs = out.character.langs;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    skills[i] = vg::ASkill{{}, -1};
    langs[i] = vg::ASkill{{}, -1};
  }
  std::size_t skillCount = 0, langCount = 0;
  int r = kFirstSkillRow;
  for (; r <= kLastSkillRow; ++r) {
    const auto s = SkillAt(p, r, 1);
    if (!s) break;
    skills[++skillCount] = *s;
  }
  const bool leftFull = r > kLastSkillRow;
  for (int rest = r; rest <= kLastSkillRow; ++rest)
    if (!Trim(Cut(p.row(rest), 1, 40)).empty()) p.fail(rest, "a skill after the end of the list");
  r = kFirstSkillRow;
  for (; r <= vt::VHEIGHT; ++r) {
    const std::string name = vt::CEW(Cut(p.row(r), 41));
    if (name.empty()) break;
    if (name.front() == ' ') p.fail(r, "a language starts at column 41");
    if (name.size() > vg::String26::capacity) p.fail(r, "a language of more than 26 characters");
    if (langCount == vg::MAXSKILLS) p.fail(r, "too many languages");
    langs[++langCount] = vg::ASkill{vg::String26(name), 0};
  }
  for (++r; r <= vt::VHEIGHT; ++r) {
    const auto s = leftFull && r <= kLastSkillRow ? SkillAt(p, r, 41) : std::nullopt;
    if (!s) {
      if (!Trim(Cut(p.row(r), 41)).empty())
        p.fail(r, leftFull ? "the skills end on row 64" : "text below the languages");
      continue;
    }
    if (skillCount == vg::MAXSKILLS) p.fail(r, "too many skills");
    skills[++skillCount] = *s;
  }
  return out;
}

PageFault FaultOfPage(int page, long firstLine, int row, const std::string& what) {
  const long line = firstLine + row - 1;
  const std::string named = "row " + std::to_string(row) + ": ";
  const std::string rest = what.rfind(named, 0) == 0 ? what.substr(named.size()) : what;
  return {page, row, line, what,
          "page " + std::to_string(page) + " row " + std::to_string(row) + " (line " +
              std::to_string(line) + "): " + rest,
          0};
}

namespace {

constexpr std::string_view kTitle = "VORTEL CHARACTER DATA";
constexpr std::size_t kTitleColumn = 10;

enum class LineEnd { CrLf, Lf, None };

// A line of a text held whole is a view of it; one of a file read a window
// at a time owns its text, the window keeping no view for long.
template <class Text>
struct LineOf {
  Text text;
  LineEnd end;
};

// Row 2 of a page: blank up to the title at column 10.
bool IsTitleRow(std::string_view line) {
  return line.size() >= kTitleColumn - 1 + kTitle.size() &&
         line.find_first_not_of(' ') == kTitleColumn - 1 &&
         line.substr(kTitleColumn - 1, kTitle.size()) == kTitle;
}

template <class Text>
bool IsBlank(const LineOf<Text>& l) {
  return l.text.find_first_not_of(' ') == std::string_view::npos;
}

std::string LineSpan(long first, long last) {
  return first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + "-" + std::to_string(last);
}

// The lines of a file gathered into pages as they come: a page is the 66
// lines from the one before a title row, or, where title rows are missing,
// the next 66; what is left before a title row is a torn page, or blank
// lines between pages.
template <class Text>
class PageSplitter {
 public:
  using Line = LineOf<Text>;

  PageSplitter(const PageViewSink& onPage, const FaultSink& onFault)
      : onPage_(onPage), onFault_(onFault) {}

  void add(const Line& l) {
    if (IsTitleRow(l.text) && !held_.empty()) {
      // The line before the title row is the new page's first.
      const Line first = held_.back();
      held_.pop_back();
      flushPiece();
      heldFrom_ = nextLine_ - 1;
      held_.push_back(first);
    } else if (held_.size() == static_cast<std::size_t>(vt::VHEIGHT) + 1) {
      // Its 67th line is followed by no title row: the first 66 are a page.
      emitPage(heldFrom_, {held_.begin(), held_.begin() + vt::VHEIGHT});
      held_.erase(held_.begin(), held_.begin() + vt::VHEIGHT);
      heldFrom_ += vt::VHEIGHT;
    }
    if (held_.empty()) heldFrom_ = nextLine_;
    held_.push_back(l);
    ++nextLine_;
  }

  void finish() {
    if (held_.size() > static_cast<std::size_t>(vt::VHEIGHT)) {
      emitPage(heldFrom_, {held_.begin(), held_.begin() + vt::VHEIGHT});
      held_.erase(held_.begin(), held_.begin() + vt::VHEIGHT);
      heldFrom_ += vt::VHEIGHT;
    }
    flushPiece();
  }

  int pages() const { return page_; }
  int lfPages() const { return lfPages_; }
  int firstLfPage() const { return firstLfPage_; }
  long firstLfLine() const { return firstLfLine_; }

 private:
  // The lines held before a title row (or the file's end): a page when
  // they are 66, a torn page when fewer, nothing when blank.
  void flushPiece() {
    if (held_.size() == static_cast<std::size_t>(vt::VHEIGHT)) {
      emitPage(heldFrom_, held_);
    } else if (!held_.empty()) {
      const long last = heldFrom_ + static_cast<long>(held_.size()) - 1;
      if (std::all_of(held_.begin(), held_.end(), IsBlank<Text>)) {
        const std::string what =
            LineSpan(heldFrom_, last) + ": " + (held_.size() == 1 ? "a blank line" : "blank lines") +
            (page_ == 0 ? " before the first page" : " between pages");
        onFault_({0, 0, heldFrom_, what, what, 0});
      } else {
        ++page_;
        const auto [row, what] = PageLengthFault(held_.size());
        onFault_({page_, row, heldFrom_, what,
                  "page " + std::to_string(page_) + " (" + LineSpan(heldFrom_, last) + ") has " +
                      std::to_string(held_.size()) + (held_.size() == 1 ? " row" : " rows") +
                      ", not 66",
                  static_cast<int>(held_.size())});
      }
    }
    held_.clear();
  }

  void emitPage(long from, const std::vector<Line>& lines) {
    ++page_;
    // A page of LF line ends has none in CR LF.
    const bool lf = std::none_of(lines.begin(), lines.end(),
                                 [](const Line& l) { return l.end == LineEnd::CrLf; }) &&
                    lines.front().end == LineEnd::Lf;
    const LineEnd wanted = lf ? LineEnd::Lf : LineEnd::CrLf;
    for (std::size_t r = 0; r < lines.size(); ++r) {
      if (lines[r].end == wanted) continue;
      const int row = static_cast<int>(r) + 1;
      onFault_(FaultOfPage(page_, from, row,
                           "row " + std::to_string(row) + ": the line does not end in " +
                               (lf ? "LF as the page's other lines do" : "CR LF")));
      return;
    }
    if (lf && lfPages_++ == 0) {
      firstLfPage_ = page_;
      firstLfLine_ = from;
    }
    std::vector<std::string_view> texts;
    texts.reserve(lines.size());
    for (const Line& l : lines) texts.push_back(l.text);
    onPage_(page_, from, texts);
  }

  const PageViewSink& onPage_;
  const FaultSink& onFault_;
  std::vector<Line> held_;
  long heldFrom_ = 1;   // the line of the file of held_'s first
  long nextLine_ = 1;   // the line of the file of the next line added
  int page_ = 0;
  int lfPages_ = 0, firstLfPage_ = 0;
  long firstLfLine_ = 0;
};

// The pages of a text held whole or of a file read a window at a time.
template <class Bytes>
void SplitPagesOf(const Bytes& bytes, const PageViewSink& onPage, const FaultSink& onFault,
                  const NoteSink& onNote) {
  using Text = std::conditional_t<std::is_same_v<Bytes, std::string_view>, std::string_view,
                                  std::string>;
  PageSplitter<Text> pages(onPage, onFault);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t lf = bytes.find('\n', at);
    if (lf == Bytes::npos) {
      pages.add({Text(bytes.substr(at)), LineEnd::None});
      break;
    }
    const bool cr = lf > at && bytes[lf - 1] == '\r';
    pages.add({Text(bytes.substr(at, lf - at - (cr ? 1 : 0))), cr ? LineEnd::CrLf : LineEnd::Lf});
    at = lf + 1;
  }
  pages.finish();
  if (pages.lfPages() == 0 || !onNote) return;
  if (pages.lfPages() == pages.pages())
    onNote("its lines end in LF alone, not CR LF as vortelgen writes them; read all the same");
  else
    onNote("the lines of " + std::to_string(pages.lfPages()) + " of its " +
           std::to_string(pages.pages()) +
           " pages end in LF alone, not CR LF as vortelgen writes them (the first is page " +
           std::to_string(pages.firstLfPage()) + ", line " +
           std::to_string(pages.firstLfLine()) + "); read all the same");
}

// The same, each page's lines as texts of their own.
template <class Bytes>
void SplitPagesAsTexts(const Bytes& bytes, const PageSink& onPage, const FaultSink& onFault,
                       const NoteSink& onNote) {
  std::vector<std::string> texts;
  SplitPagesOf(
      bytes,
      [&](int page, long firstLine, const std::vector<std::string_view>& lines) {
        texts.assign(lines.begin(), lines.end());
        onPage(page, firstLine, texts);
      },
      onFault, onNote);
}

template <class Bytes>
void ReadSheetsOf(const Bytes& bytes, const SheetSink& onSheet, const FaultSink& onFault,
                  const NoteSink& onNote) {
  SplitPagesAsTexts(
      bytes,
      [&](int page, long firstLine, const std::vector<std::string>& lines) {
        try {
          onSheet(page, ReadPage(lines));
        } catch (const SheetFault& e) {
          onFault(FaultOfPage(page, firstLine, e.row, e.what()));
        }
      },
      onFault, onNote);
}

}  // namespace

void SplitPageViews(std::string_view bytes, const PageViewSink& onPage, const FaultSink& onFault,
                    const NoteSink& onNote) {
  SplitPagesOf(bytes, onPage, onFault, onNote);
}

void SplitPages(std::string_view bytes, const PageSink& onPage, const FaultSink& onFault,
                const NoteSink& onNote) {
  SplitPagesAsTexts(bytes, onPage, onFault, onNote);
}

void SplitPages(const vt::FileBytes& bytes, const PageSink& onPage, const FaultSink& onFault,
                const NoteSink& onNote) {
  SplitPagesAsTexts(bytes, onPage, onFault, onNote);
}

void ReadSheets(std::string_view bytes, const SheetSink& onSheet, const FaultSink& onFault,
                const NoteSink& onNote) {
  ReadSheetsOf(bytes, onSheet, onFault, onNote);
}

void ReadSheets(const vt::FileBytes& bytes, const SheetSink& onSheet, const FaultSink& onFault,
                const NoteSink& onNote) {
  ReadSheetsOf(bytes, onSheet, onFault, onNote);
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
