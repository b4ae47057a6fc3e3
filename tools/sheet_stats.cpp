// The tables of vortel-data sheets --stats, added up a character at a time.
#include "tools/sheet_stats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/text_files.h"

namespace vd {

namespace {

// Rows of a section are cut to this many, the rest summed in one row.
constexpr std::size_t kMostRows = 20;
// Rows cut and pad the name to this width; headings add 2 for the two spaces that indent a row, so
// both kinds of line must use it for the columns to meet.
constexpr int kNameWidth = 34;

// The precision cuts a name longer than kNameWidth bytes, so a long name cannot push the numbers
// out of their columns. An `of` of zero gives a share of 0.0 instead of a division by zero.
std::string Row(const std::string& name, long n, long of) {
  char line[96];
  std::snprintf(line, sizeof line, "  %-*.*s %7ld %6.1f%%\n", kNameWidth, kNameWidth,
                name.c_str(), n, of > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0.0);
  return line;
}

std::string Heading(const std::string& title) {
  char line[96];
  std::snprintf(line, sizeof line, "%-*s %7s %7s\n", kNameWidth + 2, title.c_str(), "count",
                "share");
  return line;
}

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
std::string Section(const std::string& title, const std::map<std::string, long>& counts,
                    long of, std::size_t most) {
  const std::vector<std::pair<long, std::string>> rows = Ranked(counts);
  std::string out = "\n" + Heading(title);
  long others = 0;
  std::size_t shown = 0;
  for (const auto& [n, name] : rows) {
    // A single row over the limit is printed under its own name, since a row for the others would
    // take the same space. With `most` at 20, 21 names are all shown, while 22 give 20 rows and
    // "(2 others)".
    if (shown < most || rows.size() == most + 1) {
      out += Row(name, -n, of);
      ++shown;
    } else {
      // `n` is still negated here, so subtracting it raises the sum.
      others -= n;
    }
  }
  if (shown < rows.size())
    out += Row("(" + std::to_string(rows.size() - shown) + " others)", others, of);
  return out;
}

// Takes a copy because it sorts; the list kept by SheetStats stays in the order the characters
// were added.
std::string Ages(std::vector<int> ages) {
  std::string out = "\n" + Heading("Age");
  if (ages.empty()) return out;
  std::sort(ages.begin(), ages.end());
  const long n = static_cast<long>(ages.size());
  // Bands start at the multiple of five at or below the youngest. Ages 23 and 31 give 20-24, 25-29
  // and 30-34, the middle one printed with a count of 0.
  for (int from = ages.front() / 5 * 5; from <= ages.back(); from += 5) {
    // Both searches rely on the sort above. The band includes `from` and stops before `from` + 5,
    // so an age falls in one band and not in its neighbour.
    const auto lo = std::lower_bound(ages.begin(), ages.end(), from);
    const auto hi = std::lower_bound(ages.begin(), ages.end(), from + 5);
    out += Row(std::to_string(from) + "-" + std::to_string(from + 4), hi - lo, n);
  }
  double sum = 0;
  for (int a : ages) sum += a;
  char line[128];
  // For an even number of ages the median is the upper of the two middle ones: 20, 22, 30, 40
  // gives 30.
  std::snprintf(line, sizeof line, "  youngest %d, median %d, mean %.1f, oldest %d\n",
                ages.front(), ages[ages.size() / 2], sum / static_cast<double>(n), ages.back());
  return out + line;
}

}  // namespace

std::string BestSkill(const vg::Character& ch) {
  std::string best;
  // Starting below zero lets a named skill at level 0 count as the best when nothing higher is
  // held.
  int level = -1;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    const vg::ASkill& s = ch.skills[i];
    // The strict comparison keeps the earlier skill when two share the highest level.
    if (s.total > level && !s.name.empty()) {
      level = s.total;
      best = vt::CEW(s.name.view());
    }
  }
  return best;
}

std::string SheetStats::careerSection() const {
  // By the characters who followed each career, first or second.
  std::map<std::string, long> careers = firstCareers_;
  // Adding through operator[] also makes an entry for a career followed only as a second one,
  // which would otherwise get no row.
  for (const auto& [name, n] : secondCareers_) careers[name] += n;
  const std::vector<std::pair<long, std::string>> rows = Ranked(careers);
  char line[128];
  std::snprintf(line, sizeof line, "\n%-*s %7s %7s %7s\n", kNameWidth + 2, "Career", "first",
                "second", "share");
  std::string out = line;
  auto of = [&](const std::map<std::string, long>& m, const std::string& name) {
    const auto it = m.find(name);
    return it == m.end() ? 0L : it->second;
  };
  // Shares are of characters, not of careers, so with second careers they can add up to more than
  // 100%. The division needs no check for zero: a row exists only once add() has raised count_.
  for (const auto& [n, name] : rows) {
    std::snprintf(line, sizeof line, "  %-*.*s %7ld %7ld %6.1f%%\n", kNameWidth, kNameWidth,
                  name.c_str(), of(firstCareers_, name), of(secondCareers_, name),
                  100.0 * static_cast<double>(-n) / static_cast<double>(count_));
    out += line;
  }
  return out;
}

void SheetStats::add(const vg::Character& ch) {
  const vg::MainStats& t = ch.traits;
  ++count_;
  ++firstCareers_[t.firstCareer.str()];
  if (!t.secondCareer.empty()) ++secondCareers_[t.secondCareer.str()];
  ++genders_[vt::CEW(t.gender.view())];
  ++categories_[vt::CEW(t.frontierCore.view())];
  ++worlds_[vt::CEW(t.homeWorld.view()) + " (" + vt::CEW(t.homeSystem.view()) + ")"];
  ++nations_[vt::CEW(t.nationality.view())];
  // A character without a named skill still counts in count_, so the shares of this section can
  // add up to less than 100%.
  const std::string best = BestSkill(ch);
  if (!best.empty()) ++bestSkills_[best];
  ages_.push_back(t.age);
}

std::string SheetStats::table() const {
  std::string out = "Characters: " + std::to_string(count_) + "\n";
  out += careerSection();
  // Passing the map's own size as the limit shows every row; the longer sections below are cut to
  // kMostRows.
  out += Section("Gender", genders_, count_, genders_.size());
  out += Section("Homeworld (Core or Frontier)", categories_, count_, categories_.size());
  out += Section("Home world (star system)", worlds_, count_, kMostRows);
  out += Section("Nation", nations_, count_, kMostRows);
  out += Ages(ages_);
  out += Section("Best skill", bestSkills_, count_, kMostRows);
  return out;
}

}  // namespace vd
