// A character's page and JSON line filed as one record: writes that fail
// anywhere leave both files holding the same whole records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/record.h"
#include "app/core/sheet_date.h"
#include "app/sheet/filing.h"
#include "base/file_writes.h"
#include "base/run_error.h"
#include "case_names.h"
#include "console/virtual_screen.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Whether `fd` is open on a file whose name ends so.
bool Names(int fd, const std::string& ending) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return n > 0 && std::string(path, static_cast<std::size_t>(n)).ends_with(ending);
}

// The system's calls, except that one file takes no more than `limit`
// bytes in all: the write that reaches the limit is cut short there, and
// the next one fails with `err` (0: it takes nothing, as a broken device
// may do).  A sync can be made to fail too.
class FaultyCalls : public vt::FileCalls {
 public:
  std::string failing;  // the file's name ends so
  off_t limit = -1;     // bytes the file may hold; -1 for no limit
  int err = ENOSPC;
  int syncErr = 0;      // the error of every sync of that file

  ssize_t write(int fd, const void* bytes, std::size_t count) const override {
    if (!isFailing(fd) || limit < 0) return vt::FileCalls::write(fd, bytes, count);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t room = limit - size;
    if (room <= 0) {
      if (err == 0) return 0;
      errno = err;
      return -1;
    }
    return vt::FileCalls::write(fd, bytes, std::min<std::size_t>(count, static_cast<std::size_t>(room)));
  }
  int fsync(int fd) const override {
    if (syncErr != 0 && isFailing(fd)) {
      errno = syncErr;
      return -1;
    }
    return vt::FileCalls::fsync(fd);
  }

 private:
  bool isFailing(int fd) const { return Names(fd, failing); }
};

std::string PageOf(int k) {
  std::string page;
  for (int row = 1; row <= vt::VHEIGHT; ++row)
    page += "character " + std::to_string(k) + " row " + std::to_string(row) + "\r\n";
  return page;
}
std::string LineOf(int k) { return "{\"character\":" + std::to_string(k) + "}\n"; }

void Add(vg::Records& records, int k) {
  records.addPage([k](std::string& pages) { pages += PageOf(k); });
  records.addLine([k](std::string& lines) { lines += LineOf(k); });
}

struct FaultCase {
  std::string what;
  bool inJson;   // the JSON file fails, else the page file
  int at;        // the record of the gathered five it fails in
  int err;       // 0: a write that takes nothing
  bool earlier;  // the files held lines of their own before
};

class RecordFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(RecordFaults, BothFilesKeepTheSameWholeRecordsAndEverythingBefore) {
  const FaultCase& c = GetParam();
  vgtest::TempDir tmp;
  const std::string pages = tmp.path("chars.txt"), lines = tmp.path("chars.jsonl");
  const std::string oldPages = c.earlier ? std::string("notes\r\n") : "";
  const std::string oldLines = c.earlier ? std::string("{\"old\":true}\n") : "";
  if (c.earlier) {
    tmp.put("chars.txt", oldPages);
    tmp.put("chars.jsonl", oldLines);
  }
  FaultyCalls calls;
  calls.failing = c.inJson ? "chars.jsonl" : "chars.txt";
  calls.err = c.err;
  vg::Filer filer(vg::Outputs{pages, lines}, vg::Filer::Options{}, calls);

  // One record filed on its own first: what a failure later must not touch.
  vg::Records records;
  Add(records, 0);
  filer.file(records);
  // Then five at once, the failing file full in the middle of record `at`.
  const std::string& old = c.inJson ? oldLines : oldPages;
  const auto size = [&](int k) { return c.inJson ? LineOf(k).size() : PageOf(k).size(); };
  off_t limit = static_cast<off_t>(old.size() + size(0));
  for (int k = 1; k < 1 + c.at; ++k) limit += static_cast<off_t>(size(k));
  calls.limit = limit + static_cast<off_t>(size(1 + c.at) / 2);
  for (int k = 1; k <= 5; ++k) Add(records, k);
  int code = 0;
  try {
    filer.file(records);
  } catch (const vt::RunError& e) {
    code = e.code;
  }
  EXPECT_EQ(code, c.err == 0 ? EIO : c.err);
  // The records before the failing one are in both files; nothing else is.
  const long long filed = 1 + c.at;
  EXPECT_EQ(filer.filed(), filed);
  std::string wantPages = oldPages, wantLines = oldLines;
  for (int k = 0; k < filed; ++k) {
    wantPages += PageOf(k);
    wantLines += LineOf(k);
  }
  const std::string gotPages = vgtest::ReadBytes(pages), gotLines = vgtest::ReadBytes(lines);
  EXPECT_EQ(gotPages, wantPages);
  EXPECT_EQ(gotLines, wantLines);
  EXPECT_EQ(gotPages.find('\0'), std::string::npos);
  EXPECT_EQ(gotLines.find('\0'), std::string::npos);
}

std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> cases;
  const std::pair<int, const char*> errs[] = {
      {ENOSPC, "a full disk"}, {EFBIG, "the size limit"}, {EIO, "an IO error"},
      {0, "a write that takes nothing"}};
  const std::pair<int, const char*> places[] = {{0, "first"}, {2, "middle"}, {4, "last"}};
  for (const bool inJson : {false, true})
    for (const auto& [at, where] : places)
      for (const auto& [err, how] : errs)
        for (const bool earlier : {false, true})
          cases.push_back({std::string(inJson ? "json file" : "page file") + " fails at the " +
                               where + " record by " + how +
                               (earlier ? " after lines of its own" : " in new files"),
                           inJson, at, err, earlier});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Gathered, RecordFaults, testing::ValuesIn(FaultCases()),
                         vgtest::ByWhat());

// A run's single character: a failed flush takes the record out of both
// files, and the error carries the page and the line.
TEST(RunRecord, AFailedFlushTakesThePageAndTheLineOutOfBothFiles) {
  for (const char* failing : {"chars.txt", "chars.jsonl"}) {
    vgtest::TempDir tmp;
    tmp.put("chars.txt", "kept\r\n");
    tmp.put("chars.jsonl", "{\"kept\":1}\n");
    FaultyCalls calls;
    calls.failing = failing;
    calls.syncErr = EIO;
    vg::Filer filer(vg::Outputs{tmp.path("chars.txt"), tmp.path("chars.jsonl")},
                    vg::Filer::Options{true, true}, calls);
    vg::Records record;
    Add(record, 1);
    EXPECT_THROW(filer.file(record), vt::RunError) << failing;
    EXPECT_EQ(filer.filed(), 0) << failing;
    EXPECT_EQ(vgtest::ReadBytes(tmp.path("chars.txt")), "kept\r\n") << failing;
    EXPECT_EQ(vgtest::ReadBytes(tmp.path("chars.jsonl")), "{\"kept\":1}\n") << failing;
  }
}

TEST(RunRecord, AJsonFileThatTakesNothingLeavesNoPageAndNoNewFile) {
  vgtest::TempDir tmp;
  const std::string pages = tmp.path("VRTLCHAR.TXT");
  vg::RunFiling filing(vg::Outputs{pages, "/dev/full"}, "9.9");
  vt::Screen page;
  page.Blank(vt::CLEARATOM);
  page.Lin(2);
  page.Col(1);
  page.WrSTo("SOMEONE");
  static const vg::Character kNobody;
  try {
    filing.file(page, kNobody, vg::SheetDate{});
    ADD_FAILURE() << "filed into /dev/full";
  } catch (const vg::SaveError& e) {
    EXPECT_EQ(e.code, ENOSPC);
    EXPECT_EQ(e.page, vg::SheetText(page));
    EXPECT_TRUE(e.line.starts_with("{") && e.line.ends_with("}\n")) << e.line;
  }
  EXPECT_FALSE(fs::exists(pages));
}

TEST(RunRecord, ThePageNumberCountsThePagesTheFileHeld) {
  vgtest::TempDir tmp;
  std::string two;
  for (int k = 0; k < 2; ++k) two += PageOf(k);
  tmp.put("chars.txt", two + "a last line without its end");
  vg::Filer filer(vg::Outputs{tmp.path("chars.txt"), tmp.path("chars.jsonl")},
                  vg::Filer::Options{true, true});
  vg::Records record;
  Add(record, 2);
  filer.file(record);
  // The unended line is ended first; the new page follows the two whole ones.
  EXPECT_EQ(filer.lastPage(), 3);
  EXPECT_EQ(vgtest::ReadBytes(tmp.path("chars.txt")),
            two + "a last line without its end\r\n" + PageOf(2));
  Add(record, 3);
  filer.file(record);
  EXPECT_EQ(filer.lastPage(), 4);
}

TEST(RunRecord, OneFileNamedTwiceIsRefusedBeforeAnythingIsMade) {
  vgtest::TempDir tmp;
  tmp.put("there.txt", "");
  fs::create_symlink("there.txt", tmp.dir() / "link.txt");
  const std::vector<vg::Outputs> twice = {
      {tmp.path("new.txt"), tmp.path("new.txt")},
      {tmp.path("new.txt"), (tmp.dir() / "." / "new.txt").string()},
      {tmp.path("there.txt"), tmp.path("link.txt")},
  };
  for (const vg::Outputs& o : twice) {
    try {
      vg::CheckOutputs(o);
      ADD_FAILURE() << o.pageFile << " and " << o.jsonFile << " were taken";
    } catch (const vt::RunError& e) {
      EXPECT_EQ(e.code, 2);
      EXPECT_NE(std::string(e.what()).find("the same file"), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(tmp.dir() / "new.txt"));
  EXPECT_TRUE(vg::CheckOutputs({tmp.path("a.txt"), tmp.path("a.jsonl")}));
  EXPECT_FALSE(vg::CheckOutputs({tmp.path("a.txt"), "/dev/null"}));
}

TEST(RunRecord, ACutBackNeverLengthensAFile) {
  vgtest::TempDir tmp;
  tmp.put("short.txt", "abc");
  const int fd = ::open(tmp.path("short.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  vt::CutBack(fd, 1000);  // a size from before the file was emptied elsewhere
  vt::CutBack(fd, 2);
  ::close(fd);
  EXPECT_EQ(vgtest::ReadBytes(tmp.path("short.txt")), "ab");
}

// --- two programs filing into the same files ---------------------------------------

// Another program's records, filed between two of this one's, change what a
// failure of this one may cut back, and how its next record starts.
TEST(FilingAtOnce, AFailureCutsBackOnlyItsOwnRecordAndEndsNoLineTwice) {
  vgtest::TempDir tmp;
  const std::string pages = tmp.path("chars.txt"), lines = tmp.path("chars.jsonl");
  tmp.put("chars.txt", "notes without a line end");
  FaultyCalls calls;
  calls.failing = "chars.jsonl";
  calls.limit = 0;  // the JSON file takes nothing yet
  vg::Filer mine(vg::Outputs{pages, lines}, vg::Filer::Options{}, calls);
  vg::Records records;
  Add(records, 1);
  EXPECT_THROW(mine.file(records), vt::RunError);
  EXPECT_EQ(vgtest::ReadBytes(pages), "notes without a line end");
  // The other program ends the last line and files two records.
  vg::Filer other(vg::Outputs{pages, lines}, vg::Filer::Options{});
  Add(records, 2);
  Add(records, 3);
  other.file(records);
  const std::string theirs = "notes without a line end\r\n" + PageOf(2) + PageOf(3);
  ASSERT_EQ(vgtest::ReadBytes(pages), theirs);
  // This one's next record starts where their last ended...
  calls.limit = -1;
  Add(records, 4);
  mine.file(records);
  EXPECT_EQ(vgtest::ReadBytes(pages), theirs + PageOf(4));
  // ...and a failure in the middle of the one after takes only it out.
  calls.limit = static_cast<off_t>(LineOf(2).size() + LineOf(3).size() + LineOf(4).size() + 5);
  Add(records, 5);
  EXPECT_THROW(mine.file(records), vt::RunError);
  EXPECT_EQ(mine.filed(), 1);
  EXPECT_EQ(vgtest::ReadBytes(pages), theirs + PageOf(4));
  EXPECT_EQ(vgtest::ReadBytes(lines), LineOf(2) + LineOf(3) + LineOf(4));
}

// Whether process `pid` waits for a lock (the kernel lists the waiters in
// /proc/locks, each after "->").
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  const std::string who = " " + std::to_string(pid) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(who) != std::string::npos) return true;
  return false;
}

// The system's calls, except that the first write to the page file stops
// half way and runs `midway` before it goes on.
class StoppingCalls : public FaultyCalls {
 public:
  mutable std::function<void()> midway;
  ssize_t write(int fd, const void* bytes, std::size_t count) const override {
    if (!midway || !Names(fd, "chars.txt")) return FaultyCalls::write(fd, bytes, count);
    const ssize_t n = FaultyCalls::write(fd, bytes, count / 2);
    const std::function<void()> go = std::exchange(midway, nullptr);
    go();
    return n;
  }
};

struct MidwayCase {
  std::string what;
  bool fails;     // this program's JSON file is full
  bool newFiles;  // this program makes the files, else they hold a record
};

class AnotherProgramMidway : public testing::TestWithParam<MidwayCase> {};

// While this program has half a page in the file, another one files a
// record: it waits, and then its record follows whatever this one left.  A
// file this one made and takes away again is made anew for the other.
TEST_P(AnotherProgramMidway, WaitsAndFilesWholeAfterIt) {
  const MidwayCase& c = GetParam();
  vgtest::TempDir tmp;
  const std::string pages = tmp.path("chars.txt"), lines = tmp.path("chars.jsonl");
  const std::string earlierPage = c.newFiles ? "" : PageOf(0);
  const std::string earlierLine = c.newFiles ? "" : LineOf(0);
  if (!c.newFiles) {
    tmp.put("chars.txt", earlierPage);
    tmp.put("chars.jsonl", earlierLine);
  }
  StoppingCalls calls;
  calls.failing = "chars.jsonl";
  if (c.fails) calls.limit = static_cast<off_t>(earlierLine.size());
  vg::Filer mine(vg::Outputs{pages, lines}, vg::Filer::Options{}, calls);
  pid_t other = -1;
  calls.midway = [&] {
    other = ::fork();
    if (other == 0) {
      vg::Filer filer(vg::Outputs{pages, lines}, vg::Filer::Options{});
      vg::Records theirs;
      Add(theirs, 9);
      try {
        filer.file(theirs);
      } catch (const vt::RunError&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    // Until it waits for the lock, or has filed without one.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto ended = [&] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
             info.si_pid != 0;
    };
    while (other > 0 && !WaitsForALock(other) && !ended() &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  vg::Records records;
  Add(records, 1);
  int err = 0;
  try {
    mine.file(records);
  } catch (const vt::RunError& e) {
    err = e.code;
  }
  ASSERT_GT(other, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(err, c.fails ? ENOSPC : 0);
  const std::string mid = c.fails ? "" : PageOf(1);
  EXPECT_EQ(vgtest::ReadBytes(pages), earlierPage + mid + PageOf(9));
  EXPECT_EQ(vgtest::ReadBytes(lines), earlierLine + (c.fails ? "" : LineOf(1)) + LineOf(9));
}

INSTANTIATE_TEST_SUITE_P(
    FilingAtOnce, AnotherProgramMidway,
    testing::Values(MidwayCase{"this record goes in", false, false},
                    MidwayCase{"this record fails in the json file", true, false},
                    MidwayCase{"this record goes into files it makes", false, true},
                    MidwayCase{"this record fails in files it makes", true, true}),
    vgtest::ByWhat());

// --- a pipe whose reader has gone ------------------------------------------------

// The exit status of `body` run in a child process (-1 when a signal ended it).
template <class Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int r = 30;  // it threw
    try {
      r = body();
    } catch (...) {
    }
    ::_exit(r);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PipeSignalWaits() {
  sigset_t pending;
  sigemptyset(&pending);
  return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// In a child process: the JSON Lines go to a named pipe, whose reader goes
// after the first record.  0 when the second fails with EPIPE and takes its
// page out of the page file again.
int FileIntoAPipeThatLosesItsReader(const vgtest::TempDir& tmp) {
  const std::string fifo = tmp.path("pipe");
  if (::mkfifo(fifo.c_str(), 0600) != 0) return 10;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader < 0) return 11;
  vg::Filer filer(vg::Outputs{tmp.path("chars.txt"), fifo}, vg::Filer::Options{});
  vg::Records records;
  Add(records, 0);
  filer.file(records);
  ::close(reader);
  Add(records, 1);
  try {
    filer.file(records);
    return 12;
  } catch (const vt::RunError& e) {
    if (e.code != EPIPE) return 13;
  }
  return vgtest::ReadBytes(tmp.path("chars.txt")) == PageOf(0) ? 0 : 14;
}

TEST(PipeWrites, AReaderGoneIsEpipeAndNeverTheSignal) {
  // The signal's default ends the process; held back, it would stay waiting.
  for (const bool held : {false, true}) {
    vgtest::TempDir tmp;
    const int status = InChild([&] {
      ::signal(SIGPIPE, SIG_DFL);
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      if (held) ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
      if (const int r = FileIntoAPipeThatLosesItsReader(tmp); r != 0) return r;
      return PipeSignalWaits() ? 20 : 0;
    });
    EXPECT_EQ(status, 0) << (held ? "held back" : "by default");
  }
}

TEST(PipeWrites, ASignalSentFromOutsideStaysForItsHandler) {
  vgtest::TempDir tmp;
  const int status = InChild([&] {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
    ::kill(::getpid(), SIGPIPE);
    if (const int r = FileIntoAPipeThatLosesItsReader(tmp); r != 0) return r;
    return PipeSignalWaits() ? 0 : 20;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
