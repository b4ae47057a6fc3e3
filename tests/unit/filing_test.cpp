// Appending the sheet to the output file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/steps.h"
#include "console/run_error.h"
#include "console/virtual_screen.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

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
  vg::FileCharacter(page, file_);
  const auto lines = CrlfLines(vgtest::ReadBytes(file_));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "         FIRST");
  EXPECT_EQ(lines[29], std::string(40, ' ') + "right half");
  EXPECT_EQ(lines[39], " ");
  EXPECT_EQ(lines[64], " ");
  EXPECT_EQ(lines[65], std::string(78, ' ') + "Z");
  for (int r = 1; r <= 66; ++r) EXPECT_EQ(lines[r - 1], page.OutString(r)) << r;
}

TEST_F(Filing, SecondPageIsAppendedAndTheFirstStaysByteForByte) {
  vt::Screen one;
  Compose(one, "FIRST");
  vg::FileCharacter(one, file_);
  const std::string before = vgtest::ReadBytes(file_);
  vt::Screen two;
  Compose(two, "SECOND");
  vg::FileCharacter(two, file_);
  const std::string after = vgtest::ReadBytes(file_);
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  const auto lines = CrlfLines(after);
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_EQ(lines[66], " ") << "line 67 is row 1 of the second page";
  EXPECT_EQ(lines[67], "         SECOND");
}

TEST_F(Filing, ExistingBytesAreNeverChanged) {
  // Whatever the file held, even without a final line end, stays as it was.
  const std::string old = "someone else's notes\nno line end at the close";
  {
    std::ofstream out(file_, std::ios::binary);
    out << old;
  }
  vt::Screen page;
  Compose(page, "NEW");
  vg::FileCharacter(page, file_);
  const std::string after = vgtest::ReadBytes(file_);
  ASSERT_GE(after.size(), old.size());
  EXPECT_EQ(after.substr(0, old.size()), old);
  EXPECT_EQ(CrlfLines(after.substr(old.size())).size(), 66u);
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
      vg::FileCharacter(page, c.path);
      ADD_FAILURE() << c.path << " was written";
    } catch (const vt::RunError& e) {
      EXPECT_EQ(e.code, c.code) << c.path;
      EXPECT_EQ(std::string(e.what()),
                "cannot write " + c.path + ": " + std::strerror(c.code));
    }
  }
}

}  // namespace
