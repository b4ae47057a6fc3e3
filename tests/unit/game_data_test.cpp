// The game data loaded and checked from one folder.
#include "app/data/game_data.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "base/run_error.h"
#include "game_data_fixture.h"
#include "temp_dir.h"

namespace vg {
namespace {

// Checks LoadGameData against the fixture: a sound folder must give the same data as the records
// parsed in memory, and a spoiled one must end in a vt::RunError with the right code and text. The
// fault cases run through one parameterized test, which writes a full set, spoils a single file
// and loads the folder. The last test makes the folder itself unusable.
TEST(LoadGameData, ReadsTheSevenFilesAsTheyAreBuiltInMemory) {
  vgtest::TempDir dir;
  vgtest::DataFiles files;
  files.write(dir);
  std::unique_ptr<GameData> loaded = LoadGameData(dir.dir().string());
  std::unique_ptr<GameData> built = files.data();
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e == 0 ? "rulebook" : "extended");
    const Edition& a = loaded->editions[static_cast<std::size_t>(e)];
    const Edition& b = built->editions[static_cast<std::size_t>(e)];
    EXPECT_EQ(a.skillFileName, b.skillFileName);
    EXPECT_EQ(a.careerFileName, b.careerFileName);
    // The blank records that pad the file out are not counted: 4 of 128 here.
    EXPECT_EQ(a.skillCount, 4);
    EXPECT_EQ(a.careerCount, 1);
    // Slots count from 1, so the file's first record is skills[1]. Going up to MAXSKILLS compares
    // the blank slots too.
    for (int i = 1; i <= MAXSKILLS; ++i) {
      EXPECT_EQ(a.skills[i].name, b.skills[i].name) << i;
      EXPECT_EQ(a.skills[i].maxLevel, b.skills[i].maxLevel) << i;
    }
    EXPECT_EQ(a.careers[1].name, "Courier");
    EXPECT_EQ(a.careers[1].skillType, b.careers[1].skillType);
  }
  // Addresses are compared because both editions hold the same records; a comparison of contents
  // would pass even with the wrong edition.
  EXPECT_EQ(&loaded->edition("SKILLSX.DAT", "CAREERSX.DAT"), &loaded->editions[1]);
  EXPECT_EQ(&loaded->edition("SKILLS.DAT", "CAREERS.DAT"), &loaded->editions[0]);
  // Each name exists, but the two belong to different editions, and such a pair must be refused.
  EXPECT_THROW(loaded->edition("SKILLS.DAT", "CAREERSX.DAT"), std::logic_error);
  EXPECT_EQ(loaded->languages.count, 3);
  EXPECT_EQ(loaded->languages.langs[3].name, "Lunar Creole");
  EXPECT_EQ(loaded->languages.langs[3].category, 1);
  ASSERT_EQ(loaded->colonies.count, 2);
  // The view keeps the column's padding: 8 letters and 10 spaces. This row is also the last line
  // of the list, so it shows that a line without CR LF is still read.
  EXPECT_EQ(loaded->colonies.rows[2].worldName.view(), "Newworld          ");
  ASSERT_EQ(loaded->nations.count, 2);
  EXPECT_EQ(loaded->nations.rows[1].country, "Republic of Vell");
}

// One rule for the seven files: missing 2, too short for its records 100,
// any other failure to open or read it its errno with the system's reason.
enum class Spoil { Missing, Directory, Short };

// The pointers refer to string literals, which outlive the tests, so copying a case is cheap and
// leaves nothing to free.
struct FileFaultCase {
  const char* file;
  Spoil spoil;
  int code;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileFaultCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FileFaultCase& c, std::ostream* out) { *out << c.file << " " << c.message; }

std::string FileFaultName(const testing::TestParamInfo<FileFaultCase>& info) {
  // Indexed by the value of Spoil, so the order must match the enumerators.
  static const char* const kSpoils[] = {"Missing", "Directory", "Short"};
  std::string name = info.param.file;
  // GoogleTest takes only letters, digits and underscores in a case name, so the extension goes
  // with its dot. SKILLS.DAT with Missing becomes SKILLSMissing; the suffix keeps the cases of one
  // file distinct.
  return name.substr(0, name.find('.')) + kSpoils[static_cast<int>(info.param.spoil)];
}

class FileFault : public testing::TestWithParam<FileFaultCase> {};

TEST_P(FileFault, EndsTheLoadWithItsStatusAndLine) {
  const FileFaultCase& c = GetParam();
  vgtest::TempDir dir;
  // A complete set is written first, so that the file spoiled below is the only thing wrong.
  vgtest::DataFiles().write(dir);
  const std::filesystem::path file = dir.dir() / c.file;
  // The Directory case needs this too: a directory cannot be created while a file holds its name.
  if (c.spoil != Spoil::Short) std::filesystem::remove(file);
  if (c.spoil == Spoil::Directory) std::filesystem::create_directory(file);
  // Losing one byte cuts only the last record, which is why the expected messages name record 128
  // of 128, 50 of 50 and 80 of 80.
  if (c.spoil == Spoil::Short)
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
  try {
    LoadGameData(dir.dir().string());
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// A directory can be opened for reading on Linux and fails at the first read, hence "cannot read"
// in those cases and "cannot open" for missing files. The Short cases cover files made of
// fixed-size records.
INSTANTIATE_TEST_SUITE_P(
    SevenFiles, FileFault,
    testing::Values(
        FileFaultCase{"SKILLS.DAT", Spoil::Missing, 2,
                      "cannot open SKILLS.DAT: No such file or directory"},
        FileFaultCase{"CAREERS.DAT", Spoil::Missing, 2,
                      "cannot open CAREERS.DAT: No such file or directory"},
        FileFaultCase{"SKILLSX.DAT", Spoil::Missing, 2,
                      "cannot open SKILLSX.DAT: No such file or directory"},
        FileFaultCase{"CAREERSX.DAT", Spoil::Missing, 2,
                      "cannot open CAREERSX.DAT: No such file or directory"},
        FileFaultCase{"LANGS.DAT", Spoil::Missing, 2,
                      "cannot open LANGS.DAT: No such file or directory"},
        FileFaultCase{"CLNYLIST.DAT", Spoil::Missing, 2,
                      "cannot open CLNYLIST.DAT: No such file or directory"},
        FileFaultCase{"EARTHNAT.DAT", Spoil::Missing, 2,
                      "cannot open EARTHNAT.DAT: No such file or directory"},
        FileFaultCase{"SKILLS.DAT", Spoil::Directory, EISDIR,
                      "cannot read SKILLS.DAT: Is a directory"},
        FileFaultCase{"CAREERSX.DAT", Spoil::Directory, EISDIR,
                      "cannot read CAREERSX.DAT: Is a directory"},
        FileFaultCase{"LANGS.DAT", Spoil::Directory, EISDIR,
                      "cannot read LANGS.DAT: Is a directory"},
        FileFaultCase{"CLNYLIST.DAT", Spoil::Directory, EISDIR,
                      "cannot read CLNYLIST.DAT: Is a directory"},
        FileFaultCase{"EARTHNAT.DAT", Spoil::Directory, EISDIR,
                      "cannot read EARTHNAT.DAT: Is a directory"},
        FileFaultCase{"SKILLSX.DAT", Spoil::Short, 100,
                      "read past end of SKILLSX.DAT (record 128 of 128 is missing or short)"},
        FileFaultCase{"CAREERS.DAT", Spoil::Short, 100,
                      "read past end of CAREERS.DAT (record 50 of 50 is missing or short)"},
        FileFaultCase{"LANGS.DAT", Spoil::Short, 100,
                      "read past end of LANGS.DAT (record 80 of 80 is missing or short)"}),
    FileFaultName);

// Any other failure to open a file gives its errno and the system's reason:
// here a "folder" that is a plain file.
TEST(LoadGameData, AnOpenFailureOtherThanAMissingFileGivesItsErrno) {
  vgtest::TempDir dir;
  dir.put("plain", "not a folder");
  try {
    // Looking up SKILLS.DAT below a plain file fails with ENOTDIR, not with the ENOENT of a
    // missing file. The message names SKILLS.DAT because the load stops at that file.
    LoadGameData(dir.path("plain"));
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, ENOTDIR);
    EXPECT_STREQ(e.what(), "cannot open SKILLS.DAT: Not a directory");
  }
}

}  // namespace
}  // namespace vg
