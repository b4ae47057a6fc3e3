#include "app/batch/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "app/run/character_code.h"
#include "app/sheet/character_json.h"
#include "app/run/steps.h"
#include "app/sheet/filing.h"
#include "base/file_writes.h"
#include "console/prompts.h"
#include "base/run_error.h"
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

}  // namespace

int RunBatch(const BatchRun& run) {
  const std::string& prog = run.program;
  std::unique_ptr<Filer> filer;
  std::uint64_t first = 0;
  Progress progress(run.count);
  StopSignals signals;
  gStop = 0;
  try {
    auto data = std::make_unique<BatchData>();
    LoadBatchData(*data, LoadGameData(run.dataFolder), run.answers.edition,
                  ReadNameLists(run.dataFolder), run.answers.female);
    if (!run.answers.career.empty() && CareerNumber(data->tables, run.answers.career) == 0) {
      std::string list;
      for (int i = 1; i <= data->tables.careerCount; ++i) {
        list += "\n  ";
        list += data->tables.careers[static_cast<std::size_t>(i)].name.view();
      }
      std::fprintf(stderr, "%s: no career named '%s' in this edition; the careers are:%s\n",
                   prog.c_str(), run.answers.career.c_str(), list.c_str());
      return 2;
    }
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
    for (long long i = 0; i < run.count && !gStop; ++i) {
      if ((i & 1023) == 0) facts.date = Today();
      const std::uint64_t seed = first + static_cast<std::uint64_t>(i);
      diceSource.seedWith(seed);
      chooserSource.seedWith(ChooserSeed(seed));
      keys.clear();
      MakeBatchCharacter(*data, run.answers, dice, chooserSource, *ch, keeping);
      MakeSheet(page, ch->traits, ch->skills, ch->langs, facts.date);
      waiting.addPage([&page](std::string& pages) { AppendSheetText(page, pages); });
      if (filer->hasJson()) {
        facts.seed = seed;
        code.clear();
        head.seed = seed;
        head.day = facts.date;
        AppendCharacterCode(head, keys.answers(), code);
        facts.code = code;
        waiting.addLine([&](std::string& lines) { AppendCharacterJsonLine(*ch, facts, lines); });
      }
      if (!gather || waiting.pageBytes() >= kGathered) filer->file(waiting);
      progress.tick(filer->filed() + static_cast<long long>(waiting.size()));
    }
    filer->file(waiting);
    progress.clear();
    filer->sync();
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
  if (written > 0) where += " (" + SeedsText(first, written) + ")";
  if (gStop) {
    std::fprintf(stderr, "%s: interrupted: %lld of %lld characters appended to %s\n",
                 prog.c_str(), written, run.count, where.c_str());
    return 128 + static_cast<int>(gStop);
  }
  std::fprintf(stderr, "%s: %lld character%s appended to %s\n", prog.c_str(), written,
               written == 1 ? "" : "s", where.c_str());
  return 0;
}

}  // namespace vg
