// The batch run, a pipeline with one way out: the options checked, the
// seeds drawn and filtered, the characters filed (with the parties' tables
// and the progress line), and the report of how it ended.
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
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "app/batch/batch_checks.h"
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

// The number of the last stop signal, 0 while none has come. It is volatile and a sig_atomic_t
// because the handler writes it while RunBatch's loops read it.
volatile sig_atomic_t gStop = 0;

// Only stores the number, as little else is allowed inside a signal handler. The loops in RunBatch
// look at it between characters.
extern "C" void OnStopSignal(int sig) { gStop = sig; }

// Ctrl-C, a polite kill and a terminal that hangs up end the batch after
// the page being made.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // A write the signal comes in goes on: stdio, which writes the parties'
    // tables, would drop what an interrupted write had not written.
    sa.sa_flags = SA_RESTART;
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
  // With standard error sent to a file or a pipe, on_ is false and tick prints nothing.
  explicit Progress(long long total) : total_(total), on_(isatty(STDERR_FILENO) == 1) {
    start_ = last_ = Clock::now();
  }
  void tick(long long done) {
    // The clock is read only when the count is a multiple of 256, so that the other calls cost
    // next to nothing.
    if (!on_ || (done & 255) != 0) return;
    const auto now = Clock::now();
    // Nothing is shown in the first second, and after that at most four lines a second.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250))
      return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // At least one second has passed here, so the division is by 1 or more. With 5120 of 20480
    // done in 2 seconds the rate is 2560 and 15360 / 2560 = 6 seconds are left.
    const double rate = static_cast<double>(done) / seconds;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r%lld/%lld characters, %.0f a second, %.0f s left   ", done, total_,
                 rate, left);
    std::fflush(stderr);
    shown_ = true;
  }
  void clear() {
    // Without a line on the terminal there is nothing to wipe, so callers may clear on any way
    // out. Otherwise 72 blanks cover the line and the cursor goes back to its start.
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
  // start_ stays at the beginning of the batch, for the rate; last_ moves with each line printed.
  Clock::time_point start_, last_;
};

// The first seed of a batch without --seed.  Not the time of day in
// hundredths, as a run's: a batch takes seeds from its first on, so two
// batches started a second apart would share most of their characters.
// The batch's last seed is still a seed: the start leaves room for `count`.
std::uint64_t UnseededStart(long long count) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The time in nanoseconds, with the process number added from bit 40 up, so that two batches
  // started at the same moment still differ.
  std::uint64_t z = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
                    static_cast<std::uint64_t>(now.tv_nsec) +
                    (static_cast<std::uint64_t>(getpid()) << 40);
  // These steps spread each bit over the whole word, so that starts close in time give seeds far
  // apart.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The highest start from which `count` seeds still fit: for 20 characters, UINT64_MAX - 19.
  const std::uint64_t room = UINT64_MAX - static_cast<std::uint64_t>(count - 1);
  // For one character room + 1 would wrap to 0 and the remainder would divide by zero, so z is
  // taken as it is.
  return room == UINT64_MAX ? z : z % (room + 1);
}

// "seed 7", or "seeds 7 to 26".
std::string SeedsText(std::uint64_t first, long long count) {
  // Used for batches without filters, where the characters written have consecutive seeds.
  if (count <= 1) return "dice seed " + std::to_string(first);
  return "dice seeds " + std::to_string(first) + " to " +
         std::to_string(first + static_cast<std::uint64_t>(count - 1));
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
    // The second test catches a wrong ending: "pilots" is not part of "pilot", but both start with
    // "pil". An empty `asked` is found in each name and so lists them all.
    if (n.find(a) != std::string::npos || (a.size() >= 3 && n.compare(0, 3, a, 0, 3) == 0)) {
      list += list.empty() ? "" : ", ";
      list += name;
    }
  }
  return list;
}

// A name a filter or --career asked for, looked up in `known` and made the
// name as known; a refusal in `problems` when it is not there (with every
// known name, or with the close ones).
void LookUp(const char* what, const std::vector<std::string>& known, std::string& asked,
            bool listAll, std::vector<std::string>& problems) {
  for (const std::string& name : known)
    if (SameName(name, asked)) {
      asked = name;
      return;
    }
  std::string problem = std::string("no ") + what + " named '" + asked + "' in this edition";
  if (listAll) {
    problem += std::string("; the ") + what + "s are:";
    for (const std::string& name : known) problem += "\n  " + name;
  } else if (const std::string close = CloseNames(known, asked); !close.empty()) {
    problem += "; did you mean: " + close;
  }
  problems.push_back(std::move(problem));
}

bool Fits(const Character& ch, const BatchFilter& f) {
  const MainStats& t = ch.traits;
  // Both bounds belong to the range, here and for the terms below. A filter that is not set lets
  // the character pass.
  if (f.age && (t.age < f.age->first || t.age > f.age->second)) return false;
  // The terms of both careers count together: 2 in the first and 3 in the second meet a filter of
  // 5.
  const int terms = t.firstTerms + t.secondTerms;
  if (f.terms && (terms < f.terms->first || terms > f.terms->second)) return false;
  if (!f.nation.empty() && !SameName(t.nationality.view(), f.nation)) return false;
  for (const auto& [name, level] : f.skills) {
    bool held = false;
    // Each skill asked for must be held at its level or higher. Entries without a skill have a
    // total of -1, which fails any level from 0 up.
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
  // Adds up the weights of the careers still free. When that comes to 0, as in a party with more
  // members than careers, the draw is made over the whole list again.
  long long total = 0;
  for (const auto& [name, weight] : careers)
    if (!taken.contains(name)) total += weight;
  const bool all = total == 0;
  if (all)
    for (const auto& c : careers) total += c.second;
  SeededSource pick(std::nullopt);
  // The constant sets this stream apart from the chooser's, which is seeded with ChooserSeed(seed)
  // alone. The same seed and the same taken careers give the same career again.
  pick.seedWith(ChooserSeed(seed) ^ 0x5ca1ab1e0ddba11ull);
  // Each career takes as many numbers as its weight. With weights 3 and 1 the draw is 0 to 3: 0, 1
  // and 2 fall to the first, and 3 becomes 3 - 3 = 0, below 1, for the second.
  auto draw = static_cast<long long>(pick.below(static_cast<std::uint32_t>(total)));
  for (const auto& [name, weight] : careers) {
    if (!all && taken.contains(name)) continue;
    if (draw < weight) return name;
    draw -= weight;
  }
  return careers.back().first;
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
    // A character who did not switch has no second career name, and the row then shows the first
    // alone.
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
    // A total of 0 counts as held; -1 marks an entry without a skill.
    if (ch.skills[i].total >= 0 && !name.empty()) held.emplace_back(ch.skills[i].total, name);
  }
  // The stable sort leaves skills of equal level in the order of the character's table, so the
  // three shown do not vary between runs.
  std::stable_sort(held.begin(), held.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < held.size() && i < 3; ++i) {
    if (i > 0) m.skills += ", ";
    m.skills += held[i].second + " " + std::to_string(held[i].first);
  }
  return m;
}

// One party's table under its number, columns as wide as their widest text
// (the names of the data, code page 437, shown as UTF-8).
std::string PartyTable(long long number, const std::vector<Member>& members) {
  std::vector<Member> rows{{"Name", "Careers (terms)", "Age", "Nation", "Best skills"}};
  rows.insert(rows.end(), members.begin(), members.end());
  std::array<std::size_t, 4> width{};
  for (const Member& r : rows) {
    width[0] = std::max(width[0], r.name.size());
    width[1] = std::max(width[1], r.careers.size());
    width[2] = std::max(width[2], r.age.size());
    width[3] = std::max(width[3], r.nation.size());
  }
  std::string out = "Party " + std::to_string(number) + "\n";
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
  return out;
}

// The parties' tables on standard output, a blank line between two, each
// as soon as every member of it is filed: only the party being made, and
// those made but not yet filed, are held.
class PartyTables {
 public:
  explicit PartyTables(long long size) : size_(size) {}

  void add(const Character& ch) {
    members_.push_back(MemberOf(ch));
    ++made_;
    if (static_cast<long long>(members_.size()) == size_) close();
  }
  // The party being made is whole as it stands (the batch ends).
  void close() {
    if (members_.empty()) return;
    ready_.push_back({made_, PartyTable(++number_, members_)});
    members_.clear();
  }
  // Prints the tables whose members are all among the first `filed`.
  void release(long long filed) {
    for (; !ready_.empty() && ready_.front().end <= filed; ready_.pop_front()) {
      if (printed_++ > 0) std::fputc('\n', stdout);
      std::fputs(ready_.front().text.c_str(), stdout);
      // Later calls may change errno: the reason of the first failure is kept.
      if (std::ferror(stdout) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
    }
  }
  // Flushes standard output; false, with the write error said, when
  // anything printed was lost.
  bool flush() const {
    if (error_ != 0) errno = error_;
    return vt::FlushOutput(stdout);
  }

 private:
  struct Ready {
    long long end;  // the number of characters made up to its last member
    std::string text;
  };
  long long size_;
  std::vector<Member> members_;
  std::deque<Ready> ready_;
  long long made_ = 0, number_ = 0, printed_ = 0;
  int error_ = 0;
};

// The options checked against the data, and what they come to.
struct Plan {
  std::unique_ptr<BatchData> data;
  Weights careers;     // the first careers to draw among; empty: the chooser's
  BatchFilter filter;  // with the names as the data has them
  // Seeds drawn past the rule "character k has seed first+k-1": with a
  // filter, parties or unique names.
  bool drawing = false;
};

// Every reason the options cannot make the batch, none when they can: names
// the data does not have, filters and names no character could meet, seeds
// past the last.  `plan` holds the data and the names resolved.
std::vector<std::string> CheckOptions(const BatchRun& run, Plan& plan) {
  plan.data = std::make_unique<BatchData>();
  LoadBatchData(*plan.data, LoadGameData(run.dataFolder), run.answers.edition,
                ReadNameLists(run.dataFolder), run.answers.female);
  const BatchData& data = *plan.data;
  const BatchNames names = NamesOf(data);
  std::vector<std::string> problems;
  plan.careers = run.careers;
  if (plan.careers.empty() && !run.answers.career.empty())
    plan.careers.emplace_back(run.answers.career, 1);
  for (auto& [name, weight] : plan.careers) LookUp("career", names.careers, name, true, problems);
  // A party's first careers are drawn here, among those not yet taken.
  if (plan.careers.empty() && run.party > 0)
    for (const std::string& name : names.careers) plan.careers.emplace_back(name, 1);
  plan.filter = run.filter;
  BatchFilter& filter = plan.filter;
  for (auto& skill : filter.skills) LookUp("skill", names.skills, skill.first, false, problems);
  bool knownNation = true;
  if (!filter.nation.empty()) {
    const std::size_t before = problems.size();
    LookUp("nation", names.nations, filter.nation, false, problems);
    knownNation = problems.size() == before;
  }
  for (std::string& problem : ImpossibleFilters(filter, data.tables))
    problems.push_back(std::move(problem));
  // Names all different: in the batch, or in each party.
  const long long different = run.uniqueNames ? run.count
                              : run.party > 0 ? std::min(run.count, run.party)
                                              : 0;
  if (different > 0 && knownNation) {
    const long long most = MostNames(data, run.answers.female, filter.nation);
    if (different > most)
      problems.push_back(
          (run.uniqueNames ? std::string("--unique-names") : "--party " + std::to_string(run.party)) +
          ": the name lists give at most " + std::to_string(most) + " different names" +
          (run.answers.female ? *run.answers.female ? " of women" : " of men" : "") +
          (filter.nation.empty() ? "" : " of " + filter.nation) + ", fewer than the " +
          std::to_string(different) + " characters asked for");
  }
  if (run.seed && static_cast<std::uint64_t>(run.count - 1) > UINT64_MAX - *run.seed)
    problems.push_back("--batch " + std::to_string(run.count) + " from --seed " +
                       std::to_string(*run.seed) + " would need seeds past " +
                       std::to_string(UINT64_MAX) + ", the last there is");
  plan.drawing = filter.any() || run.party > 0 || run.uniqueNames;
  return problems;
}

// The seeds drawn, one after the other from the first, and the characters
// made from them until one fits the filters with a name not taken.
class Draws {
 public:
  Draws(const BatchRun& run, const Plan& plan, std::uint64_t first)
      : run_(run), plan_(plan), answers_(run.answers), next_(first), dice_(diceSource_) {}

  // Character `index` (from 0) of the batch, made into `ch` with its keys:
  // false when none could be drawn (failure() says why) or a stop signal
  // came before one fitted.
  bool next(long long index, Character& ch, KeyLog& keys, KeyLog* keeping) {
    if (run_.party > 0 && index % run_.party == 0) {
      takenCareers_.clear();
      if (!run_.uniqueNames) takenNames_.clear();
    }
    for (long long draws = 0;; ++draws) {
      if (draws == run_.drawLimit || !seedsLeft_) {
        failure_ = !seedsLeft_ ? NoSeedLeft(index) : NoFit(index, draws);
        return false;
      }
      seed_ = next_;
      if (next_ == UINT64_MAX) seedsLeft_ = false;
      else ++next_;
      diceSource_.seedWith(seed_);
      chooserSource_.seedWith(ChooserSeed(seed_));
      if (!plan_.careers.empty())
        answers_.career = WeightedCareer(plan_.careers, takenCareers_, seed_);
      keys.clear();
      MakeBatchCharacter(*plan_.data, answers_, dice_, chooserSource_, ch, keeping);
      ++drawn_;
      if (!plan_.drawing || fits(ch)) break;
      if (gStop) return false;
    }
    if (run_.party > 0 || run_.uniqueNames) takenNames_.emplace(Trimmed(ch.traits.name.view()));
    if (run_.party > 0) takenCareers_.emplace(answers_.career);
    return true;
  }
  std::uint64_t seed() const { return seed_; }  // of the character made last
  long long drawn() const { return drawn_; }
  const std::string& failure() const { return failure_; }

 private:
  // The filters, and a name not taken.
  bool fits(const Character& ch) const {
    if (!Fits(ch, plan_.filter)) return false;
    return !((run_.party > 0 || run_.uniqueNames) &&
             takenNames_.contains(std::string(Trimmed(ch.traits.name.view()))));
  }
  std::string NoSeedLeft(long long index) const {
    return "no seed is left past " + std::to_string(UINT64_MAX) + " for character " +
           std::to_string(index + 1);
  }
  std::string NoFit(long long index, long long draws) const {
    return "no character in " + std::to_string(run_.drawLimit) + " draws fits the filters" +
           (run_.uniqueNames ? " with a name new to the batch"
            : run_.party > 0 ? " with a name new to the party"
                             : "") +
           " (for character " + std::to_string(index + 1) + ", seeds " +
           std::to_string(next_ - static_cast<std::uint64_t>(draws)) + " to " +
           std::to_string(next_ - 1) + ")";
  }

  const BatchRun& run_;
  const Plan& plan_;
  BatchAnswers answers_;
  std::uint64_t next_;  // the next seed to draw
  bool seedsLeft_ = true;
  std::uint64_t seed_ = 0;
  long long drawn_ = 0;
  std::string failure_;
  SeededSource diceSource_{std::nullopt}, chooserSource_{std::nullopt};
  Dice dice_;
  std::set<std::string> takenCareers_, takenNames_;
};

// The characters filed: each page (and JSON line, with its code) made into
// the records waiting, which go into regular files some 64 KiB at a time
// and into a pipe or a device each as soon as it is made; a party's table
// follows its members.
class Filing {
 public:
  Filing(const BatchRun& run, const BatchData& data)
      : outputs_{run.outputFile, run.jsonFile},
        gather_(CheckOutputs(outputs_)),
        filer_(outputs_, Filer::Options{}) {
    facts_.edition = run.answers.edition;
    facts_.version = run.version;
    head_.data = data.game->fingerprint;
    head_.slowBuild = vt::BuildWord() == "SLOW";
    if (run.party > 0) tables_.emplace(run.party);
  }

  bool json() const { return filer_.hasJson(); }
  // The day on the pages from the next character on.
  void date(SheetDate day) { facts_.date = day; }

  void add(const Character& ch, const KeyLog& keys, std::uint64_t seed,
           std::optional<long long> party) {
    MakeSheet(page_, ch.traits, ch.skills, ch.langs, facts_.date);
    waiting_.addPage([this](std::string& pages) { AppendSheetText(page_, pages); });
    if (json()) {
      facts_.seed = seed;
      facts_.party = party;
      code_.clear();
      head_.seed = seed;
      head_.day = facts_.date;
      // Answers the reader would refuse get no code (as a run's do).
      if (CodeRefusalOf(head_, keys.answers().bytes()).empty()) {
        AppendCharacterCode(head_, keys.answers(), code_);
        facts_.code = code_;
      } else {
        facts_.code.reset();
      }
      waiting_.addLine([&](std::string& lines) { AppendCharacterJsonLine(ch, facts_, lines); });
    }
    if (tables_) tables_->add(ch);
    if (!gather_ || waiting_.pageBytes() >= kGathered) file();
  }
  // Files what waits, then flushes the files to the disk.
  void close() {
    if (tables_) tables_->close();
    file();
    filer_.sync();
  }
  // After a failure: the tables of the parties filed whole.
  void abandon() {
    if (tables_) tables_->release(filer_.filed());
  }
  // Whether the tables (if any) reached standard output whole.
  bool tablesWritten() const { return !tables_ || tables_->flush(); }
  long long filed() const { return filer_.filed(); }
  long long made() const { return filer_.filed() + static_cast<long long>(waiting_.size()); }

 private:
  static constexpr std::size_t kGathered = std::size_t{64} * 1024;
  void file() {
    filer_.file(waiting_);
    if (tables_) tables_->release(filer_.filed());
  }

  Outputs outputs_;
  bool gather_;
  Filer filer_;
  Records waiting_;
  vt::Screen page_;
  RunFacts facts_;
  CodeHead head_;
  std::string code_;
  std::optional<PartyTables> tables_;
};

// How a batch ended.
struct Outcome {
  std::vector<std::string> refused;  // the options' problems: nothing was made
  std::string failure;               // why no further character could be drawn
  std::optional<vt::RunError> error;
  std::uint64_t first = 0;  // the first seed drawn
  bool drawing = false;     // further seeds drawn (Plan::drawing)
  long long drawn = 0;      // the seeds drawn
  long long filed = 0;
  bool tablesWritten = true;
};

// Makes the characters into `filing`, one after the other, until the
// count, a failure to draw one, or a stop signal.
void MakeCharacters(const BatchRun& run, const Plan& plan, Filing& filing, Progress& progress,
                    Outcome& out) {
  Draws draws(run, plan, out.first);
  auto ch = std::make_unique<Character>();
  // With JSON Lines, each character's code: its answers are kept as keys.
  KeyLog keys;
  KeyLog* const keeping = filing.json() ? &keys : nullptr;
  for (long long i = 0; i < run.count && !gStop; ++i) {
    if ((i & 1023) == 0) filing.date(Today());
    const bool made = draws.next(i, *ch, keys, keeping);
    out.drawn = draws.drawn();
    if (!made) {
      out.failure = draws.failure();
      break;
    }
    filing.add(*ch, keys, draws.seed(),
               run.party > 0 ? std::optional<long long>(i / run.party + 1) : std::nullopt);
    progress.tick(filing.made());
  }
}

// The lines on standard error that tell how the batch ended, and its status.
int Report(const BatchRun& run, const Outcome& out) {
  const char* prog = run.program.c_str();
  const long long n = out.filed;
  auto characters = [](long long count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
  };
  for (const std::string& problem : out.refused) std::fprintf(stderr, "%s: %s\n", prog, problem.c_str());
  int status = 0;
  if (!out.refused.empty()) {
    status = 2;
  } else if (out.error) {
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog, out.error->code, out.error->what());
    if (n > 0)
      std::fprintf(stderr, "%s: %s written before the error\n", prog, characters(n).c_str());
    status = out.error->code;
  } else if (!out.failure.empty()) {
    // A count only of characters there are: with none written, no count.
    const std::string written = n > 0 ? "; " + characters(n) + " written" : std::string();
    std::fprintf(stderr, "%s: %s%s\n", prog, out.failure.c_str(), written.c_str());
    status = 2;
  } else {
    std::string where = run.outputFile == "-" ? std::string("standard output") : run.outputFile;
    if (!run.jsonFile.empty()) where += " and " + run.jsonFile;
    if (n > 0 && !out.drawing)
      where += " (" + SeedsText(out.first, n) + ")";
    else if (n > 0)
      where += " (" + std::to_string(out.drawn) + " drawn from dice seed " +
               std::to_string(out.first) + ")";
    if (gStop && n == 0) {
      std::fprintf(stderr, "%s: interrupted before the first character was filed\n", prog);
    } else if (gStop) {
      std::fprintf(stderr, "%s: interrupted: %lld of %lld characters appended to %s\n", prog, n,
                   run.count, where.c_str());
    } else {
      std::fprintf(stderr, "%s: %s appended to %s\n", prog, characters(n).c_str(),
                   where.c_str());
    }
    status = gStop ? 128 + static_cast<int>(gStop) : 0;
  }
  // The parties' tables went to standard output.
  if (!out.tablesWritten && status == 0) status = 1;
  return status;
}

}  // namespace

int RunBatch(const BatchRun& run) {
  Progress progress(run.count);
  StopSignals signals;
  gStop = 0;
  Outcome out;
  std::unique_ptr<Filing> filing;
  try {
    Plan plan;
    out.refused = CheckOptions(run, plan);
    out.drawing = plan.drawing;
    if (out.refused.empty()) {
      filing = std::make_unique<Filing>(run, *plan.data);
      out.first = run.seed ? *run.seed : UnseededStart(run.count);
      MakeCharacters(run, plan, *filing, progress, out);
      filing->close();
    }
  } catch (const vt::RunError& e) {
    out.error = e;
    if (filing) filing->abandon();
  }
  progress.clear();
  if (filing) {
    out.filed = filing->filed();
    out.tablesWritten = filing->tablesWritten();
  }
  return Report(run, out);
}

}  // namespace vg
