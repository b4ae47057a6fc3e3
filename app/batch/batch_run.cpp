#include "app/batch/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "app/sheet/character_json.h"
#include "app/run/steps.h"
#include "base/file_writes.h"
#include "base/run_error.h"
#include "console/virtual_screen.h"

namespace vg {

namespace {

volatile sig_atomic_t gStop = 0;

extern "C" void OnStopSignal(int sig) { gStop = sig; }

// Ctrl-C (and a polite kill) end the batch after the page being made.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }

 private:
  // A file grown past its size limit fails its write (and is cut back)
  // instead of ending the process.
  vt::FileSizeSignalIgnored sizeSignal_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

[[noreturn]] void Fail(const std::string& what, const std::string& name, int err) {
  throw vt::RunError(err, "cannot " + what + " " + name + ": " + std::strerror(err));
}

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
std::uint64_t UnseededStart() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t z = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
                    static_cast<std::uint64_t>(now.tv_nsec) +
                    (static_cast<std::uint64_t>(getpid()) << 40);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

AppendFile::AppendFile(const std::string& name) : name_(name) {
  // Never waits: a named pipe that no program reads is refused at once.
  fd_ = vt::OpenRetrying(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0 && errno == ENXIO)
    throw vt::RunError(ENXIO, "cannot write " + name_ +
                                  ": it is a named pipe that no program is reading");
  if (fd_ < 0) Fail("open", name_, errno);
  struct stat st {};
  const int flags = ::fcntl(fd_, F_GETFL);
  if (::fstat(fd_, &st) != 0 || flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
    Fail("open", name_, errno);
  if (S_ISDIR(st.st_mode)) Fail("write", name_, EISDIR);
  regular_ = S_ISREG(st.st_mode);
  // A file whose last line has no line end: the first page starts on a
  // line of its own.
  if (regular_ && st.st_size > 0) {
    char last = '\n';
    const int in = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in >= 0) {
      if (::pread(in, &last, 1, st.st_size - 1) == 1 && last != '\n')
        lineEnd_ = last == '\r' ? "\n" : "\r\n";
      ::close(in);
    }
  }
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::write(std::string_view text) {
  std::string joined;
  if (!lineEnd_.empty()) {
    joined = lineEnd_ + std::string(text);
    text = joined;
  }
  if (const int err = put(text); err != 0) Fail("write", name_, err);
  lineEnd_.clear();
}

int AppendFile::put(std::string_view text) {
  struct stat before {};
  if (regular_ && ::fstat(fd_, &before) != 0) return errno;
  before_ = before.st_size;
  if (const int err = vt::WriteAll(fd_, text); err != 0) {
    // A text is there whole or not at all: a short write is cut back.
    cutBack();
    return err;
  }
  return 0;
}

void AppendFile::cutBack() {
  if (regular_) vt::CutBack(fd_, before_);
}

void AppendFile::startWaiting() {
  if (ends_.empty()) {
    waiting_ = lineEnd_;
    lineEnd_.clear();
  }
}

void AppendFile::add(std::string_view text) {
  addWith([text](std::string& waiting) { waiting += text; });
}

bool AppendFile::writeWaiting() {
  if (ends_.empty()) return true;
  if (const int err = put(waiting_); err != 0) {
    if (!regular_) Fail("write", name_, err);
    return false;
  }
  forget();
  return true;
}

void AppendFile::writeOne(std::size_t k) {
  const std::size_t from = k == 0 ? 0 : ends_[k - 1];
  const std::string_view text = std::string_view(waiting_).substr(from, ends_[k] - from);
  if (const int err = put(text); err != 0) Fail("write", name_, err);
}

void AppendFile::forget() {
  waiting_.clear();
  ends_.clear();
}

void AppendFile::sync() {
  if (const int err = vt::Sync(fd_); err != 0) Fail("write", name_, err);
}

int RunBatch(const BatchRun& run) {
  const std::string& prog = run.program;
  long long written = 0;
  std::unique_ptr<AppendFile> out, json;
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
    out = std::make_unique<AppendFile>(run.outputFile);
    if (!run.jsonFile.empty()) json = std::make_unique<AppendFile>(run.jsonFile);

    const std::uint64_t first = run.seed ? *run.seed : UnseededStart();
    SeededSource diceSource(std::nullopt), chooserSource(std::nullopt);
    Dice dice(diceSource);
    auto ch = std::make_unique<Character>();
    vt::Screen page;
    RunFacts facts;
    facts.edition = run.answers.edition;
    facts.version = run.version;
    // Into regular files the characters go some 64 KiB at a time; into a
    // pipe or a device each as soon as it is made.
    const bool gather = out->regular() && (!json || json->regular());
    constexpr std::size_t kGathered = std::size_t{64} * 1024;
    long long waiting = 0;
    auto writeWaiting = [&] {
      if (out->writeWaiting() && (!json || json->writeWaiting())) {
        written += waiting;
        waiting = 0;
        return;
      }
      // Cut back: the characters go again one at a time, so that the files
      // keep what fits, as when each goes alone.
      out->cutBack();
      if (json) json->cutBack();
      for (long long k = 0; k < waiting; ++k) {
        out->writeOne(static_cast<std::size_t>(k));
        if (json) json->writeOne(static_cast<std::size_t>(k));
        ++written;
      }
      out->forget();
      if (json) json->forget();
      waiting = 0;
    };
    for (long long i = 0; i < run.count && !gStop; ++i) {
      if ((i & 1023) == 0) facts.date = Today();
      const std::uint64_t seed = first + static_cast<std::uint64_t>(i);
      diceSource.seedWith(seed);
      chooserSource.seedWith(ChooserSeed(seed));
      MakeBatchCharacter(*data, run.answers, dice, chooserSource, *ch, nullptr);
      MakeSheet(page, ch->traits, ch->skills, ch->langs, facts.date);
      out->addWith([&page](std::string& texts) { AppendSheetText(page, texts); });
      if (json) {
        facts.seed = seed;
        json->addWith([&](std::string& lines) { AppendCharacterJsonLine(*ch, facts, lines); });
      }
      ++waiting;
      if (!gather || out->waitingBytes() >= kGathered) writeWaiting();
      progress.tick(written + waiting);
    }
    writeWaiting();
    progress.clear();
    out->sync();
    if (json) json->sync();
  } catch (const vt::RunError& e) {
    progress.clear();
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog.c_str(), e.code, e.what());
    if (written > 0)
      std::fprintf(stderr, "%s: %lld character%s written before the error\n", prog.c_str(),
                   written, written == 1 ? "" : "s");
    return e.code;
  }
  std::string where = run.outputFile;
  if (!run.jsonFile.empty()) where += " and " + run.jsonFile;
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
