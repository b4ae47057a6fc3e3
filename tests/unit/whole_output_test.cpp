// A command's output written whole or not at all: a write or a sync that
// fails, or an output given up, leaves the file named as it was and nothing
// beside it; a whole one takes its place with its mode.  And a file read a
// window at a time answers as the text held whole would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/file_bytes.h"
#include "base/run_error.h"
#include "base/whole_output.h"
#include "case_names.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The system's calls, but the writes take `room` bytes in all and then fail
// with `err`, and every sync fails with `syncErr` when it is set.
class FaultyCalls : public vt::FileCalls {
 public:
  mutable std::size_t room = SIZE_MAX;
  int err = ENOSPC;
  int syncErr = 0;
  std::size_t most = SIZE_MAX;  // bytes a single write takes (short writes)

  ssize_t write(int fd, const void* bytes, std::size_t count) const override {
    if (room == 0) {
      errno = err;
      return -1;
    }
    const std::size_t n = std::min({count, room, most});
    const ssize_t done = vt::FileCalls::write(fd, bytes, n);
    if (done > 0) room -= static_cast<std::size_t>(done);
    return done;
  }
  int fsync(int fd) const override {
    if (syncErr == 0) return vt::FileCalls::fsync(fd);
    errno = syncErr;
    return -1;
  }
};

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// An output bigger than the buffer, so that it is written in several parts.
std::string Big() {
  std::string s;
  for (int i = 0; s.size() < 200000; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

struct Failure {
  std::string what;
  std::size_t room;  // bytes the disk takes
  int err, syncErr;
  std::string message;
};

class AFailedOutput : public testing::TestWithParam<Failure> {};

TEST_P(AFailedOutput, LeavesTheFileAsItWas) {
  const Failure& f = GetParam();
  vgtest::TempDir dir;
  dir.put("out.txt", "the earlier output\n");
  ::chmod(dir.path("out.txt").c_str(), 0640);
  FaultyCalls calls;
  calls.room = f.room;
  calls.err = f.err;
  calls.syncErr = f.syncErr;
  {
    vt::WholeOutput out(dir.path("out.txt"), calls);
    const std::string big = Big();
    for (std::size_t at = 0; at < big.size(); at += 1000) out.write(std::string_view(big).substr(at, 1000));
    try {
      out.commit();
      ADD_FAILURE() << "the commit did not fail";
    } catch (const vt::RunError& e) {
      EXPECT_EQ(e.code, f.err != 0 ? f.err : f.syncErr);
      EXPECT_EQ(std::string(e.what()), "cannot write " + dir.path("out.txt") + ": " + f.message);
    }
    EXPECT_TRUE(out.failed());
  }
  EXPECT_EQ(vgtest::ReadBytes(dir.path("out.txt")), "the earlier output\n");
  EXPECT_EQ(ModeOf(dir.path("out.txt")), 0640u);
  EXPECT_EQ(Names(dir.dir()), std::set<std::string>{"out.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AFailedOutput,
    testing::Values(Failure{"FullAtOnce", 0, ENOSPC, 0, "No space left on device"},
                    Failure{"FullMidway", 100000, ENOSPC, 0, "No space left on device"},
                    Failure{"AtTheSizeLimit", 70000, EFBIG, 0, "File too large"},
                    Failure{"ADeviceFault", 5, EIO, 0, "Input/output error"},
                    Failure{"TheSyncFails", SIZE_MAX, 0, EIO, "Input/output error"}),
    vgtest::ByWhat());

TEST(WholeOutput, AWholeOneTakesThePlaceOfTheFileWithItsMode) {
  vgtest::TempDir dir;
  dir.put("out.txt", "old");
  ::chmod(dir.path("out.txt").c_str(), 0604);
  FaultyCalls calls;
  calls.most = 777;  // every write short
  const std::string big = Big();
  {
    vt::WholeOutput out(dir.path("out.txt"), calls);
    EXPECT_FALSE(out.inPlace());
    EXPECT_TRUE(out.write(big));
    // Nothing shows until it is whole.
    EXPECT_EQ(vgtest::ReadBytes(dir.path("out.txt")), "old");
    out.commit();
  }
  EXPECT_EQ(vgtest::ReadBytes(dir.path("out.txt")), big);
  EXPECT_EQ(ModeOf(dir.path("out.txt")), 0604u);
  EXPECT_EQ(Names(dir.dir()), std::set<std::string>{"out.txt"});
}

TEST(WholeOutput, OneGivenUpLeavesNothing) {
  vgtest::TempDir dir;
  dir.put("old.txt", "old");
  {
    vt::WholeOutput created(dir.path("new.txt"));
    vt::WholeOutput replaced(dir.path("old.txt"));
    created.write(Big());
    replaced.write(Big());
  }
  EXPECT_EQ(vgtest::ReadBytes(dir.path("old.txt")), "old");
  EXPECT_EQ(Names(dir.dir()), std::set<std::string>{"old.txt"});
}

TEST(WholeOutput, ThatCannotBeOpenedSaysWhy) {
  vgtest::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0);
  fs::create_directory(dir.dir() / "folder");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.path("pipe"), "it is a named pipe that no program is reading"},
      {dir.path("folder"), "Is a directory"},
      {dir.path("none/out.txt"), "No such file or directory"},
  };
  for (const auto& [name, why] : cases) {
    try {
      vt::WholeOutput out(name);
      ADD_FAILURE() << name << " was opened";
    } catch (const vt::RunError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + name + ": " + why);
    }
  }
  EXPECT_EQ(Names(dir.dir()), (std::set<std::string>{"folder", "pipe"}));
}

TEST(WholeOutput, ADeviceIsWrittenInPlace) {
  vt::WholeOutput out("/dev/null");
  EXPECT_TRUE(out.inPlace());
  out.write(Big());
  out.commit();
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Places around the window's edges (256 KiB) and the file's end.
TEST(FileBytes, AnswersAsTheTextHeldWhole) {
  vgtest::TempDir dir;
  std::string text;
  for (int i = 0; text.size() < 700000; ++i)
    text += (i % 7 == 0 ? "a line that ends in a line feed alone\n" : "row " + std::to_string(i) + "\r\n");
  text += "no line end at the end";
  dir.put("f.txt", text);
  std::optional<vt::FileBytes> bytes = vt::FileBytes::Open(dir.path("f.txt"));
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), text.size());
  const std::string_view whole(text);
  const std::size_t window = 256 * 1024;
  std::vector<std::size_t> places = {0, 1, text.size() - 1, text.size()};
  for (std::size_t w = window; w < text.size(); w += window)
    for (std::size_t d = 0; d < 4; ++d) places.insert(places.end(), {w - d, w + d});
  for (std::size_t at : places) {
    SCOPED_TRACE(at);
    EXPECT_EQ(bytes->find("\r\n", at), whole.find("\r\n", at));
    EXPECT_EQ(bytes->find('\n', at), whole.find('\n', at));
    EXPECT_EQ(bytes->find("feed alone\n", at), whole.find("feed alone\n", at));
    EXPECT_EQ(bytes->find("not in it", at), whole.find("not in it", at));
    EXPECT_EQ(bytes->substr(at, 40), whole.substr(at, 40));
    if (at < text.size()) {
      EXPECT_EQ((*bytes)[at], text[at]);
    }
  }
  // Going through it line by line, and back again.
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = bytes->find('\n', at);
    const std::size_t stop = end == vt::FileBytes::npos ? text.size() : end + 1;
    ASSERT_EQ(bytes->substr(at, stop - at), whole.substr(at, stop - at));
    at = stop;
  }
  EXPECT_EQ(bytes->substr(10, 5), whole.substr(10, 5));
  EXPECT_EQ(lines, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  EXPECT_FALSE(vt::FileBytes::Open(dir.path("none.txt")));
}

}  // namespace
