// The batch run: the characters made one after another, their pages and JSON
// lines filed, the party's tables and the progress line.
#include "app/batch/batch_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string_view>

#include "app/sheet/character_code.h"
#include "app/sheet/character_json.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "base/code_page_text.h"
#include "base/file_writes.h"
#include "base/program.h"
#include "base/run_error.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"

namespace vg {

namespace {

volatile sig_atomic_t gStop = 0;

extern "C" void OnStopSignal(int sig) { gStop = sig; }

// Ctrl-C, a polite kill and a terminal that hangs up end the batch after
// the page being made.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
    sigaction(SIGHUP, &sa, &oldHup_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
  }

 private:
  // A file grown past its size limit fails its write (and is cut back)
  // instead of ending the process.
  vt::FileSizeSignalIgnored sizeSignal_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  struct sigaction oldHup_ {};
};

// The progress line on a terminal's standard error, for batches that take
// longer than a second.
class Progress {
 public:
  explicit Progress(long long total) : total_(total), on_(isatty(STDERR_FILENO) == 1) {
    start_ = last_ = Clock::now();
  }
  void tick(long long done) {
    if (!on_ || (done & 255) != 0) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250))
      return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = static_cast<double>(done) / seconds;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r%lld/%lld characters, %.0f a second, %.0f s left   ", done, total_,
                 rate, left);
    std::fflush(stderr);
    shown_ = true;
  }
  void clear() {
    if (!shown_) return;
    std::fprintf(stderr, "\r%*s\r", 72, "");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  long long total_;
  bool on_;
  bool shown_ = false;
  Clock::time_point start_, last_;
};

// The first seed of a batch without --seed.  Not the time of day in
// hundredths, as a run's: a batch takes seeds from its first on, so two
// batches started a second apart would share most of their characters.
// The batch's last seed is still a seed: the start leaves room for `count`.
std::uint64_t UnseededStart(long long count) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t z = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
                    static_cast<std::uint64_t>(now.tv_nsec) +
                    (static_cast<std::uint64_t>(getpid()) << 40);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const std::uint64_t room = UINT64_MAX - static_cast<std::uint64_t>(count - 1);
  return room == UINT64_MAX ? z : z % (room + 1);
}

// "seed 7", or "seeds 7 to 26".
std::string SeedsText(std::uint64_t first, long long count) {
  if (count <= 1) return "dice seed " + std::to_string(first);
  return "dice seeds " + std::to_string(first) + " to " +
         std::to_string(first + static_cast<std::uint64_t>(count - 1));
}

// `text` without the blanks a fixed-length field pads it with.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The names of `known` that look like `asked`: those holding it, or
// starting with its first three letters, in any case.
std::string CloseNames(const std::vector<std::string>& known, std::string_view asked) {
  auto lower = [](std::string_view t) {
    std::string out(t);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string a = lower(Trimmed(asked));
  std::string list;
  for (const std::string& name : known) {
    const std::string n = lower(name);
    if (n.find(a) != std::string::npos || (a.size() >= 3 && n.compare(0, 3, a, 0, 3) == 0)) {
      list += list.empty() ? "" : ", ";
      list += name;
    }
  }
  return list;
}

// A name a filter or --career asked for, looked up in `known`: refused
// with a usage message (and false) when it is not there.
bool Known(const std::string& prog, const char* what, const std::vector<std::string>& known,
           std::string& asked, bool listAll) {
  for (const std::string& name : known)
    if (SameName(name, asked)) {
      asked = name;
      return true;
    }
  if (listAll) {
    std::string list;
    for (const std::string& name : known) list += "\n  " + name;
    std::fprintf(stderr, "%s: no %s named '%s' in this edition; the %ss are:%s\n", prog.c_str(),
                 what, asked.c_str(), what, list.c_str());
    return false;
  }
  const std::string close = CloseNames(known, asked);
  std::fprintf(stderr, "%s: no %s named '%s' in this edition%s%s\n", prog.c_str(), what,
               asked.c_str(), close.empty() ? "" : "; did you mean: ", close.c_str());
  return false;
}

// The careers, skills and nationalities of the data as they are named.
struct Names {
  std::vector<std::string> careers, skills, nations;
};

Names NamesOf(const BatchData& data) {
  Names n;
  for (int i = 1; i <= data.tables.careerCount; ++i)
    n.careers.emplace_back(Trimmed(data.tables.careers[static_cast<std::size_t>(i)].name.view()));
  for (int i = 1; i <= data.tables.skillCount; ++i)
    n.skills.emplace_back(Trimmed(data.tables.workSkills[static_cast<std::size_t>(i)].name.view()));
  std::set<std::string> seen;
  auto nation = [&](std::string_view name) {
    name = Trimmed(name);
    if (!name.empty() && name != "*" && seen.emplace(name).second) n.nations.emplace_back(name);
  };
  const NationList& nations = data.game->nations;
  for (std::int16_t i = 1; i <= nations.count; ++i)
    nation(nations.rows[static_cast<std::size_t>(i)].country.view());
  const ColonyList& colonies = data.game->colonies;
  for (std::int16_t i = 1; i <= colonies.count; ++i)
    nation(colonies.rows[static_cast<std::size_t>(i)].nationality.view());
  return n;
}

bool Fits(const Character& ch, const BatchFilter& f) {
  const MainStats& t = ch.traits;
  if (f.age && (t.age < f.age->first || t.age > f.age->second)) return false;
  const int terms = t.firstTerms + t.secondTerms;
  if (f.terms && (terms < f.terms->first || terms > f.terms->second)) return false;
  if (!f.nation.empty() && !SameName(t.nationality.view(), f.nation)) return false;
  for (const auto& [name, level] : f.skills) {
    bool held = false;
    for (std::size_t i = 1; i <= MainSkills::size() && !held; ++i)
      held = ch.skills[i].total >= level && SameName(ch.skills[i].name.view(), name);
    if (!held) return false;
  }
  return true;
}

using Weights = std::vector<std::pair<std::string, long long>>;

// The first career by the weights, from a stream of the character's own,
// among the careers not `taken` while any of those has a weight.
const std::string& WeightedCareer(const Weights& careers, const std::set<std::string>& taken,
                                  std::uint64_t seed) {
  long long total = 0;
  for (const auto& [name, weight] : careers)
    if (!taken.contains(name)) total += weight;
  const bool all = total == 0;
  if (all)
    for (const auto& c : careers) total += c.second;
  SeededSource pick(std::nullopt);
  pick.seedWith(ChooserSeed(seed) ^ 0x5ca1ab1e0ddba11ull);
  auto draw = static_cast<long long>(pick.below(static_cast<std::uint32_t>(total)));
  for (const auto& [name, weight] : careers) {
    if (!all && taken.contains(name)) continue;
    if (draw < weight) return name;
    draw -= weight;
  }
  return careers.back().first;
}

// The most different full names the lists can give.
long long NamesThereAre(const NameLists& lists) {
  long long n = 0;
  for (const auto& [language, set] : lists.byLanguage)
    n += static_cast<long long>(set.male.size() + set.female.size()) *
         static_cast<long long>(set.family.size());
  return n;
}

// One row of a party's table.
struct Member {
  std::string name, careers, age, nation, skills;
};

Member MemberOf(const Character& ch) {
  const MainStats& t = ch.traits;
  Member m;
  m.name = Trimmed(t.name.view());
  auto career = [&](const String26& name, int terms) {
    if (Trimmed(name.view()).empty()) return;
    if (!m.careers.empty()) m.careers += ", ";
    m.careers += std::string(Trimmed(name.view())) + " " + std::to_string(terms);
  };
  career(t.firstCareer, t.firstTerms);
  career(t.secondCareer, t.secondTerms);
  m.age = std::to_string(t.age);
  m.nation = Trimmed(t.nationality.view());
  std::vector<std::pair<int, std::string>> held;
  for (std::size_t i = 1; i <= MainSkills::size(); ++i) {
    const std::string_view name = Trimmed(ch.skills[i].name.view());
    if (ch.skills[i].total >= 0 && !name.empty()) held.emplace_back(ch.skills[i].total, name);
  }
  std::stable_sort(held.begin(), held.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < held.size() && i < 3; ++i) {
    if (i > 0) m.skills += ", ";
    m.skills += held[i].second + " " + std::to_string(held[i].first);
  }
  return m;
}

// The parties' tables, each under its number, columns as wide as their
// widest text (the names of the data, code page 437, shown as UTF-8).
std::string PartyTables(const std::vector<Member>& members, long long size) {
  std::string out;
  for (std::size_t from = 0; from < members.size(); from += static_cast<std::size_t>(size)) {
    const std::size_t to = std::min(members.size(), from + static_cast<std::size_t>(size));
    std::vector<Member> rows{{"Name", "Careers (terms)", "Age", "Nation", "Best skills"}};
    rows.insert(rows.end(), members.begin() + static_cast<std::ptrdiff_t>(from),
                members.begin() + static_cast<std::ptrdiff_t>(to));
    std::array<std::size_t, 4> width{};
    for (const Member& r : rows) {
      width[0] = std::max(width[0], r.name.size());
      width[1] = std::max(width[1], r.careers.size());
      width[2] = std::max(width[2], r.age.size());
      width[3] = std::max(width[3], r.nation.size());
    }
    if (!out.empty()) out += "\n";
    out += "Party " + std::to_string(from / static_cast<std::size_t>(size) + 1) + "\n";
    for (const Member& r : rows) {
      std::string line;
      auto cell = [&](const std::string& text, std::size_t w, bool right) {
        const std::string pad(w - text.size(), ' ');
        if (right) line += pad;
        vt::AppendUtf8FromCp437(text, line);
        if (!right) line += pad;
        line += "  ";
      };
      cell(r.name, width[0], false);
      cell(r.careers, width[1], false);
      cell(r.age, width[2], true);
      cell(r.nation, width[3], false);
      vt::AppendUtf8FromCp437(r.skills, line);
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace

int RunBatch(const BatchRun& run) {
  const std::string& prog = run.program;
  std::unique_ptr<Filer> filer;
  std::uint64_t first = 0;
  bool filtered = false;
  long long drawn = 0;  // the seeds drawn
  Progress progress(run.count);
  StopSignals signals;
  gStop = 0;
  try {
    auto data = std::make_unique<BatchData>();
    LoadBatchData(*data, LoadGameData(run.dataFolder), run.answers.edition,
                  ReadNameLists(run.dataFolder), run.answers.female);
    const Names names = NamesOf(*data);
    BatchAnswers answers = run.answers;
    auto careers = run.careers;
    if (careers.empty() && !answers.career.empty()) careers.emplace_back(answers.career, 1);
    for (auto& [name, weight] : careers)
      if (!Known(prog, "career", names.careers, name, true)) return 2;
    // A party's first careers are drawn here, among those not yet taken.
    if (careers.empty() && run.party > 0)
      for (const std::string& name : names.careers) careers.emplace_back(name, 1);
    if (run.uniqueNames && run.count > NamesThereAre(data->names)) {
      std::fprintf(stderr,
                   "%s: --unique-names: the name lists give at most %lld different names, "
                   "fewer than the %lld characters asked for\n",
                   prog.c_str(), NamesThereAre(data->names), run.count);
      return 2;
    }
    BatchFilter filter = run.filter;
    for (auto& skill : filter.skills)
      if (!Known(prog, "skill", names.skills, skill.first, false)) return 2;
    if (!filter.nation.empty() && !Known(prog, "nation", names.nations, filter.nation, false))
      return 2;
    // Drawing replaces the rule that character k has seed first+k-1.
    filtered = filter.any() || run.party > 0 || run.uniqueNames;
    if (run.seed && static_cast<std::uint64_t>(run.count - 1) > UINT64_MAX - *run.seed) {
      std::fprintf(stderr,
                   "%s: --batch %lld from --seed %llu would need seeds past %llu, the last "
                   "there is\n",
                   prog.c_str(), run.count, static_cast<unsigned long long>(*run.seed),
                   static_cast<unsigned long long>(UINT64_MAX));
      return 2;
    }
    const Outputs outputs{run.outputFile, run.jsonFile};
    // Into regular files the characters go some 64 KiB at a time; into a
    // pipe or a device each as soon as it is made.
    const bool gather = CheckOutputs(outputs);
    filer = std::make_unique<Filer>(outputs, Filer::Options{});

    first = run.seed ? *run.seed : UnseededStart(run.count);
    SeededSource diceSource(std::nullopt), chooserSource(std::nullopt);
    Dice dice(diceSource);
    auto ch = std::make_unique<Character>();
    vt::Screen page;
    RunFacts facts;
    facts.edition = run.answers.edition;
    facts.version = run.version;
    constexpr std::size_t kGathered = std::size_t{64} * 1024;
    Records waiting;
    // With JSON Lines, each character's code: its answers are kept as keys.
    KeyLog keys;
    KeyLog* const keeping = filer->hasJson() ? &keys : nullptr;
    CodeHead head;
    head.data = data->game->fingerprint;
    head.slowBuild = vt::BuildWord() == "SLOW";
    std::string code;
    std::uint64_t next = first;  // the next seed to draw
    bool seedsLeft = true;
    std::set<std::string> takenCareers, takenNames;
    std::vector<Member> members;
    // Whether the character made fits: the filters, and a name not taken.
    auto fits = [&] {
      if (!Fits(*ch, filter)) return false;
      if ((run.party > 0 || run.uniqueNames) &&
          takenNames.contains(std::string(Trimmed(ch->traits.name.view()))))
        return false;
      return true;
    };
    for (long long i = 0; i < run.count && !gStop; ++i) {
      if ((i & 1023) == 0) facts.date = Today();
      if (run.party > 0 && i % run.party == 0) {
        takenCareers.clear();
        if (!run.uniqueNames) takenNames.clear();
      }
      if (run.party > 0) facts.party = i / run.party + 1;
      std::uint64_t seed = 0;
      for (long long draws = 0;; ++draws) {
        if (draws == run.drawLimit || !seedsLeft) {
          filer->file(waiting);
          progress.clear();
          filer->sync();
          if (run.party > 0) std::fputs(PartyTables(members, run.party).c_str(), stdout);
          if (!seedsLeft)
            std::fprintf(stderr, "%s: no seed is left past %llu for character %lld\n",
                         prog.c_str(), static_cast<unsigned long long>(UINT64_MAX), i + 1);
          else
            std::fprintf(stderr,
                         "%s: no character in %lld draws fits the filters%s (for character "
                         "%lld, seeds %llu to %llu); %lld character%s written\n",
                         prog.c_str(), run.drawLimit,
                         run.uniqueNames   ? " with a name new to the batch"
                         : run.party > 0 ? " with a name new to the party"
                                         : "",
                         i + 1,
                         static_cast<unsigned long long>(next - static_cast<std::uint64_t>(draws)),
                         static_cast<unsigned long long>(next - 1), filer->filed(),
                         filer->filed() == 1 ? "" : "s");
          return 2;
        }
        seed = next;
        if (next == UINT64_MAX) seedsLeft = false;
        else ++next;
        diceSource.seedWith(seed);
        chooserSource.seedWith(ChooserSeed(seed));
        if (!careers.empty()) answers.career = WeightedCareer(careers, takenCareers, seed);
        keys.clear();
        MakeBatchCharacter(*data, answers, dice, chooserSource, *ch, keeping);
        ++drawn;
        if (!filtered || fits()) break;
        if (gStop) break;
      }
      if (gStop && filtered && !fits()) break;
      if (run.party > 0 || run.uniqueNames)
        takenNames.emplace(Trimmed(ch->traits.name.view()));
      if (run.party > 0) {
        takenCareers.emplace(answers.career);
        members.push_back(MemberOf(*ch));
      }
      MakeSheet(page, ch->traits, ch->skills, ch->langs, facts.date);
      waiting.addPage([&page](std::string& pages) { AppendSheetText(page, pages); });
      if (filer->hasJson()) {
        facts.seed = seed;
        code.clear();
        head.seed = seed;
        head.day = facts.date;
        // Answers the reader would refuse get no code (as a run's do).
        if (CodeRefusalOf(head, keys.answers().bytes()).empty()) {
          AppendCharacterCode(head, keys.answers(), code);
          facts.code = code;
        } else {
          facts.code.reset();
        }
        waiting.addLine([&](std::string& lines) { AppendCharacterJsonLine(*ch, facts, lines); });
      }
      if (!gather || waiting.pageBytes() >= kGathered) filer->file(waiting);
      progress.tick(filer->filed() + static_cast<long long>(waiting.size()));
    }
    filer->file(waiting);
    progress.clear();
    filer->sync();
    if (run.party > 0) std::fputs(PartyTables(members, run.party).c_str(), stdout);
  } catch (const vt::RunError& e) {
    progress.clear();
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog.c_str(), e.code, e.what());
    const long long written = filer ? filer->filed() : 0;
    if (written > 0)
      std::fprintf(stderr, "%s: %lld character%s written before the error\n", prog.c_str(),
                   written, written == 1 ? "" : "s");
    return e.code;
  }
  const long long written = filer->filed();
  std::string where = run.outputFile == "-" ? std::string("standard output") : run.outputFile;
  if (!run.jsonFile.empty()) where += " and " + run.jsonFile;
  if (written > 0 && !filtered) where += " (" + SeedsText(first, written) + ")";
  if (written > 0 && filtered)
    where += " (" + std::to_string(drawn) + " drawn from dice seed " + std::to_string(first) + ")";
  if (gStop) {
    std::fprintf(stderr, "%s: interrupted: %lld of %lld characters appended to %s\n",
                 prog.c_str(), written, run.count, where.c_str());
    return 128 + static_cast<int>(gStop);
  }
  std::fprintf(stderr, "%s: %lld character%s appended to %s\n", prog.c_str(), written,
               written == 1 ? "" : "s", where.c_str());
  // The parties' tables went to standard output.
  if (run.party > 0 && !vt::FlushOutput(stdout)) return 1;
  return 0;
}

}  // namespace vg
