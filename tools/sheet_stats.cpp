// The tables of vortel-data sheets --stats, added up a character at a time.
#include "tools/sheet_stats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/code_page_text.h"
#include "base/text_files.h"

namespace vd {

namespace {

// Rows of a section are cut to this many, the rest summed in one row.
constexpr std::size_t kMostRows = 20;
// The name column is never narrower than this, so that a table of short
// names keeps its layout.
constexpr int kNameWidth = 34;

// The characters of UTF-8 text (each one column wide, as code page 437's
// are).
int Columns(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

// A UTF-8 text filled with blanks to `width` characters.
std::string Cell(std::string_view utf8, int width) {
  return std::string(utf8) +
         std::string(static_cast<std::size_t>(std::max(0, width - Columns(utf8))), ' ');
}

// A section of the table: its heading, the titles of its columns of
// numbers, its rows and a line after them, laid out once the width of the
// name column is known.
struct Section {
  struct Row {
    std::string name;
    std::vector<long> shown;  // the counts shown
    long share;               // the count the share is of
  };
  std::string heading;
  std::vector<const char*> columns;  // the counts' titles ("share" follows)
  std::vector<Row> rows;
  std::string after;

  int widest() const {
    int w = 0;
    for (const Row& r : rows) w = std::max(w, Columns(r.name));
    return w;
  }

  std::string laidOut(int width, long of) const {
    std::string out = "\n" + Cell(heading, width + 2);
    char cell[32];
    for (const char* c : columns) {
      std::snprintf(cell, sizeof cell, " %7s", c);
      out += cell;
    }
    out += "   share\n";
    for (const Row& r : rows) {
      out += "  " + Cell(r.name, width);
      for (const long n : r.shown) {
        std::snprintf(cell, sizeof cell, " %7ld", n);
        out += cell;
      }
      std::snprintf(cell, sizeof cell, " %6.1f%%\n",
                    of > 0 ? 100.0 * static_cast<double>(r.share) / static_cast<double>(of) : 0.0);
      out += cell;
    }
    return out + after;
  }
};

// The names of `counts` with their counts negated, the largest count first
// (equals by name).
std::vector<std::pair<long, std::string>> Ranked(const std::map<std::string, long>& counts) {
  // Negated counts let the plain ordering of pairs do the ranking: A 3, B 5, C 3 becomes (-5, B),
  // (-3, A), (-3, C). Callers must negate the number again before printing it.
  std::vector<std::pair<long, std::string>> rows;
  rows.reserve(counts.size());
  for (const auto& [name, n] : counts) rows.emplace_back(-n, name);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The rows of `counts`, the largest first, at most `most` of them and one
// for all the others.
Section Counted(const std::string& title, const std::map<std::string, long>& counts,
                std::size_t most) {
  const std::vector<std::pair<long, std::string>> rows = Ranked(counts);
  Section s{title, {"count"}, {}, {}};
  long others = 0;
  for (const auto& [n, name] : rows) {
    if (s.rows.size() < most || rows.size() == most + 1)
      s.rows.push_back({name, {-n}, -n});
    else
      others -= n;
  }
  if (s.rows.size() < rows.size()) {
    const std::string name = "(" + std::to_string(rows.size() - s.rows.size()) + " others)";
    s.rows.push_back({name, {others}, others});
  }
  return s;
}

// Text of the record (code page 437, blank-padded) in UTF-8.
std::string Utf8(std::string_view cp437) { return vt::Utf8FromCp437(vt::CEW(cp437)); }

// The median of sorted `ages`: the middle one, or halfway between the two
// middle ones; a whole number when whole, else with one decimal.
std::string Median(const std::vector<int>& ages) {
  const std::size_t n = ages.size();
  const int twice = n % 2 == 1 ? 2 * ages[n / 2] : ages[n / 2 - 1] + ages[n / 2];
  char text[32];
  if (twice % 2 == 0)
    std::snprintf(text, sizeof text, "%d", twice / 2);
  else
    std::snprintf(text, sizeof text, "%.1f", twice / 2.0);
  return text;
}

Section Ages(std::vector<int> ages) {
  Section s{"Age", {"count"}, {}, {}};
  if (ages.empty()) return s;
  std::sort(ages.begin(), ages.end());
  for (int from = ages.front() / 5 * 5; from <= ages.back(); from += 5) {
    const auto lo = std::lower_bound(ages.begin(), ages.end(), from);
    const auto hi = std::lower_bound(ages.begin(), ages.end(), from + 5);
    s.rows.push_back({std::to_string(from) + "-" + std::to_string(from + 4), {hi - lo}, hi - lo});
  }
  double sum = 0;
  for (int a : ages) sum += a;
  char line[128];
  std::snprintf(line, sizeof line, "  youngest %d, median %s, mean %.1f, oldest %d\n",
                ages.front(), Median(ages).c_str(), sum / static_cast<double>(ages.size()),
                ages.back());
  s.after = line;
  return s;
}

}  // namespace

std::vector<std::string> BestSkills(const vg::Character& ch) {
  std::vector<std::string> best;
  int level = -1;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    const vg::ASkill& s = ch.skills[i];
    if (s.total < level || s.total < 0 || s.name.empty()) continue;
    if (s.total > level) best.clear();
    level = s.total;
    best.push_back(Utf8(s.name.view()));
  }
  return best;
}

void SheetStats::add(const vg::Character& ch) {
  const vg::MainStats& t = ch.traits;
  ++count_;
  ++firstCareers_[Utf8(t.firstCareer.view())];
  if (!t.secondCareer.empty()) ++secondCareers_[Utf8(t.secondCareer.view())];
  ++genders_[Utf8(t.gender.view())];
  ++categories_[Utf8(t.frontierCore.view())];
  ++worlds_[Utf8(t.homeWorld.view()) + " (" + Utf8(t.homeSystem.view()) + ")"];
  ++nations_[Utf8(t.nationality.view())];
  for (const std::string& best : BestSkills(ch)) ++bestSkills_[best];
  ages_.push_back(t.age);
}

std::string SheetStats::table() const {
  // By the characters who followed each career, first or second.
  std::map<std::string, long> careers = firstCareers_;
  for (const auto& [name, n] : secondCareers_) careers[name] += n;
  const auto of = [](const std::map<std::string, long>& m, const std::string& name) {
    const auto it = m.find(name);
    return it == m.end() ? 0L : it->second;
  };
  Section byCareer{"Career", {"first", "second"}, {}, {}};
  for (const auto& [n, name] : Ranked(careers))
    byCareer.rows.push_back({name, {of(firstCareers_, name), of(secondCareers_, name)}, -n});
  const Section sections[] = {
      byCareer,
      Counted("Gender", genders_, genders_.size()),
      Counted("Homeworld (Core or Frontier)", categories_, categories_.size()),
      Counted("Home world (star system)", worlds_, kMostRows),
      Counted("Nation", nations_, kMostRows),
      Ages(ages_),
      Counted(std::string(BESTSKILLS), bestSkills_, kMostRows),
  };
  // One name column for the whole table, wide enough for its longest name.
  int width = kNameWidth;
  for (const Section& s : sections) width = std::max(width, s.widest());
  std::string out = "Characters: " + std::to_string(count_) + "\n";
  for (const Section& s : sections) out += s.laidOut(width, count_);
  return out;
}

}  // namespace vd
