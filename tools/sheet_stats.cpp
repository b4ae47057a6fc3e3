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
constexpr int kNameWidth = 34;

// A UTF-8 text cut or filled with blanks to `width` characters (each one
// column wide, as code page 437's are).
std::string Cell(std::string_view utf8, int width) {
  std::size_t at = 0;
  int columns = 0;
  while (at < utf8.size() && columns < width) {
    ++at;
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xc0) == 0x80) ++at;
    ++columns;
  }
  return std::string(utf8.substr(0, at)) + std::string(static_cast<std::size_t>(width - columns), ' ');
}

std::string Row(const std::string& name, long n, long of) {
  char line[48];
  std::snprintf(line, sizeof line, " %7ld %6.1f%%\n", n,
                of > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0.0);
  return "  " + Cell(name, kNameWidth) + line;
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
    if (shown < most || rows.size() == most + 1) {
      out += Row(name, -n, of);
      ++shown;
    } else {
      others -= n;
    }
  }
  if (shown < rows.size())
    out += Row("(" + std::to_string(rows.size() - shown) + " others)", others, of);
  return out;
}

// Text of the record (code page 437, blank-padded) in UTF-8.
std::string Utf8(std::string_view cp437) { return vt::Utf8FromCp437(vt::CEW(cp437)); }

std::string Ages(std::vector<int> ages) {
  std::string out = "\n" + Heading("Age");
  if (ages.empty()) return out;
  std::sort(ages.begin(), ages.end());
  const long n = static_cast<long>(ages.size());
  for (int from = ages.front() / 5 * 5; from <= ages.back(); from += 5) {
    const auto lo = std::lower_bound(ages.begin(), ages.end(), from);
    const auto hi = std::lower_bound(ages.begin(), ages.end(), from + 5);
    out += Row(std::to_string(from) + "-" + std::to_string(from + 4), hi - lo, n);
  }
  double sum = 0;
  for (int a : ages) sum += a;
  char line[128];
  std::snprintf(line, sizeof line, "  youngest %d, median %d, mean %.1f, oldest %d\n",
                ages.front(), ages[ages.size() / 2], sum / static_cast<double>(n), ages.back());
  return out + line;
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

std::string SheetStats::careerSection() const {
  // By the characters who followed each career, first or second.
  std::map<std::string, long> careers = firstCareers_;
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
  for (const auto& [n, name] : rows) {
    std::snprintf(line, sizeof line, " %7ld %7ld %6.1f%%\n", of(firstCareers_, name),
                  of(secondCareers_, name),
                  100.0 * static_cast<double>(-n) / static_cast<double>(count_));
    out += "  " + Cell(name, kNameWidth) + line;
  }
  return out;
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
  std::string out = "Characters: " + std::to_string(count_) + "\n";
  out += careerSection();
  out += Section("Gender", genders_, count_, genders_.size());
  out += Section("Homeworld (Core or Frontier)", categories_, count_, categories_.size());
  out += Section("Home world (star system)", worlds_, count_, kMostRows);
  out += Section("Nation", nations_, count_, kMostRows);
  out += Ages(ages_);
  out += Section(std::string(BESTSKILLS), bestSkills_, count_, kMostRows);
  return out;
}

}  // namespace vd
