// Appending the sheet to the output file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/sheet_date.h"
#include "app/sheet/filing.h"
#include "base/run_error.h"
#include "console/virtual_screen.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One run's page filed alone, as a run without --json files it.
vg::Filed FileCharacter(const vt::Screen& page, const std::string& file) {
  vg::RunFiling filing(vg::Outputs{file, {}});
  static const vg::Character kNobody;
  return filing.file(page, kNobody, vg::SheetDate{});
}

class Filing : public ::testing::Test {
 protected:
  // Splits on CRLF; fails the test on a bare LF.
  static std::vector<std::string> CrlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "unterminated last line";
      if (end == std::string::npos) break;
      std::string line = text.substr(start, end - start);
      EXPECT_EQ(line.find('\n'), std::string::npos);
      lines.push_back(line);
      start = end + 2;
    }
    return lines;
  }

  vgtest::TempDir tmp_;
  const fs::path& dir_ = tmp_.dir();
  const std::string file_ = tmp_.path("VRTLCHAR.TXT");
};

// A page with text on a few rows, some of them ending in blanks.
void Compose(vt::Screen& page, std::string_view tag) {
  page.Blank(vt::CLEARATOM);
  page.Lin(2);
  page.Col(10);
  page.WrSTo(tag);
  page.WrSTo("   ");
  page.Lin(30);
  page.Col(41);
  page.WrSTo("right half");
  page.Lin(66);
  page.Col(79);
  page.WrSTo("Z");
  page.Lin(40);
  page.Col(80);
  page.WrSTo("#");  // column 80 is never part of a saved line
}

TEST_F(Filing, NewFileGetsSixtySixCrlfLines) {
  vt::Screen page;
  Compose(page, "FIRST");
  FileCharacter(page, file_);
  const auto lines = CrlfLines(vgtest::ReadBytes(file_));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "         FIRST");
  EXPECT_EQ(lines[29], std::string(40, ' ') + "right half");
  EXPECT_EQ(lines[39], " ");
  EXPECT_EQ(lines[64], " ");
  EXPECT_EQ(lines[65], std::string(78, ' ') + "Z");
  EXPECT_EQ(lines, CrlfLines(vg::SheetText(page)));
}

TEST_F(Filing, SecondPageIsAppendedAndTheFirstStaysByteForByte) {
  vt::Screen one;
  Compose(one, "FIRST");
  FileCharacter(one, file_);
  const std::string before = vgtest::ReadBytes(file_);
  vt::Screen two;
  Compose(two, "SECOND");
  FileCharacter(two, file_);
  const std::string after = vgtest::ReadBytes(file_);
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  const auto lines = CrlfLines(after);
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_EQ(lines[66], " ") << "line 67 is row 1 of the second page";
  EXPECT_EQ(lines[67], "         SECOND");
}

TEST_F(Filing, ExistingBytesAreNeverChangedAndThePageStartsOnALineOfItsOwn) {
  // Whatever the file held stays as it was; a last line without its line
  // end gets one, so that the page's first row is not glued to it.
  struct Case {
    const char* old;
    const char* added;
  };
  const Case cases[] = {
      {"someone else's notes\nno line end at the close", "\r\n"},
      {"a line ended by CR alone\r", "\n"},
      {"a whole line\r\n", ""},
      {"a whole Unix line\n", ""},
  };
  vt::Screen page;
  Compose(page, "NEW");
  for (const Case& c : cases) {
    {
      std::ofstream out(file_, std::ios::binary | std::ios::trunc);
      out << c.old;
    }
    FileCharacter(page, file_);
    const std::string after = vgtest::ReadBytes(file_);
    const std::string head = std::string(c.old) + c.added;
    ASSERT_GE(after.size(), head.size()) << c.old;
    EXPECT_EQ(after.substr(0, head.size()), head) << c.old;
    EXPECT_EQ(after.substr(head.size()), vg::SheetText(page)) << c.old;
  }
}

TEST_F(Filing, TellsWhichPageOfTheFileTheCharacterIs) {
  vt::Screen page;
  Compose(page, "P");
  EXPECT_EQ(FileCharacter(page, file_).page, 1);
  EXPECT_EQ(FileCharacter(page, file_).page, 2);
  EXPECT_EQ(FileCharacter(page, file_).page, 3);
  EXPECT_EQ(FileCharacter(page, file_).file, file_);
  // A device has no pages to count.
  EXPECT_EQ(FileCharacter(page, "/dev/null").page, std::nullopt);
}

TEST_F(Filing, FailuresEndTheRunWithTheSystemsErrorCode) {
  struct Case {
    std::string path;
    int code;
  };
  fs::create_directory(dir_ / "a-folder");
  const std::vector<Case> cases = {
      {(dir_ / "missing" / "VRTLCHAR.TXT").string(), ENOENT},
      {(dir_ / "a-folder").string(), EISDIR},
      {"/dev/full", ENOSPC},  // the open works, the write does not
  };
  vt::Screen page;
  Compose(page, "X");
  for (const auto& c : cases) {
    try {
      FileCharacter(page, c.path);
      ADD_FAILURE() << c.path << " was written";
    } catch (const vg::SaveError& e) {
      EXPECT_EQ(e.code, c.code) << c.path;
      EXPECT_EQ(std::string(e.what()),
                "cannot write " + c.path + ": " + std::strerror(c.code));
      // The page that was not saved goes with the error.
      EXPECT_EQ(e.page, vg::SheetText(page)) << c.path;
    }
  }
  // A failed save leaves no file of its own making behind.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The limit on the size of the files this process writes, for one test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(Filing, AShortWriteCutsTheFileBackToWhatItHeld) {
  // The disk "fills" in the middle of the page: the file may not grow past
  // 100 bytes beyond what it holds.
  const std::string old(1000, 'x');
  {
    std::ofstream out(file_, std::ios::binary);
    out << old << "\r\n";
  }
  vt::Screen page;
  Compose(page, "TORN");
  ASSERT_GT(vg::SheetText(page).size(), 200u);
  try {
    FileSizeLimit limit(old.size() + 2 + 100);
    FileCharacter(page, file_);
    ADD_FAILURE() << "the page was saved";
  } catch (const vg::SaveError& e) {
    EXPECT_EQ(e.code, EFBIG);
    EXPECT_EQ(e.page, vg::SheetText(page));
  }
  EXPECT_EQ(vgtest::ReadBytes(file_), old + "\r\n");
  // And a new file that could not take the page is not left behind empty.
  const std::string fresh = (dir_ / "NEW.TXT").string();
  try {
    FileSizeLimit limit(100);
    FileCharacter(page, fresh);
    ADD_FAILURE() << "the page was saved";
  } catch (const vg::SaveError& e) {
    EXPECT_EQ(e.code, EFBIG);
  }
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(Filing, ANamedPipeThatNoProgramReadsIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  vt::Screen page;
  Compose(page, "PIPE");
  try {
    FileCharacter(page, file_);  // would wait for ever in a blocking open
    ADD_FAILURE() << "the page was written";
  } catch (const vg::SaveError& e) {
    EXPECT_EQ(e.code, ENXIO);
    EXPECT_EQ(std::string(e.what()),
              "cannot write " + file_ + ": it is a named pipe that no program is reading");
  }
}

TEST_F(Filing, TheCheckBeforeTheRunCreatesNothing) {
  fs::create_directory(dir_ / "a-folder");
  fs::create_directory(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  {
    std::ofstream out(dir_ / "plain-file");
  }
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "missing" / "x.txt", dir_ / "dangling");
  fs::create_symlink("NEW.TXT", dir_ / "to-a-new-file");
  fs::create_symlink("a-folder", dir_ / "to-a-folder");
  struct Case {
    std::string path;
    int code;  // 0: may be appended to
  };
  const std::vector<Case> cases = {
      {file_, 0},  // not there yet, and the folder takes new files
      {(dir_ / "plain-file").string(), 0},
      {"/dev/null", 0},
      {(dir_ / "pipe").string(), 0},  // not opened: its reader may come later
      {(dir_ / "missing" / "VRTLCHAR.TXT").string(), ENOENT},
      {(dir_ / "a-folder").string(), EISDIR},
      {(dir_ / "plain-file" / "VRTLCHAR.TXT").string(), ENOTDIR},
      {(dir_ / "locked" / "VRTLCHAR.TXT").string(), ::geteuid() == 0 ? 0 : EACCES},
      // A link is followed: its target's folder must be there.
      {(dir_ / "dangling").string(), ENOENT},
      {(dir_ / "to-a-new-file").string(), 0},
      {(dir_ / "to-a-folder").string(), EISDIR},
  };
  for (const Case& c : cases) {
    try {
      vg::CheckOutputs(vg::Outputs{c.path, {}});
      EXPECT_EQ(c.code, 0) << c.path << " was taken";
    } catch (const vt::RunError& e) {
      EXPECT_EQ(e.code, c.code) << c.path;
      EXPECT_EQ(std::string(e.what()), "cannot write " + c.path + ": " + std::strerror(c.code));
    }
  }
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_FALSE(fs::exists(dir_ / "NEW.TXT"));
  EXPECT_EQ(fs::file_size(dir_ / "plain-file"), 0u);
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

}  // namespace
