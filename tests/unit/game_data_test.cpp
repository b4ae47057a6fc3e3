// The game data loaded and checked from one folder.
#include "app/game_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/run_error.h"
#include "game_data_fixture.h"
#include "temp_dir.h"

namespace vg {
namespace {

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
    EXPECT_EQ(a.skillCount, 4);
    EXPECT_EQ(a.careerCount, 1);
    for (int i = 1; i <= MAXSKILLS; ++i) {
      EXPECT_EQ(a.skills[i].name, b.skills[i].name) << i;
      EXPECT_EQ(a.skills[i].maxLevel, b.skills[i].maxLevel) << i;
    }
    EXPECT_EQ(a.careers[1].name, "Courier");
    EXPECT_EQ(a.careers[1].skillType, b.careers[1].skillType);
  }
  EXPECT_EQ(&loaded->edition("SKILLSX.DAT", "CAREERSX.DAT"), &loaded->editions[1]);
  EXPECT_EQ(&loaded->edition("SKILLS.DAT", "CAREERS.DAT"), &loaded->editions[0]);
  EXPECT_THROW(loaded->edition("SKILLS.DAT", "CAREERSX.DAT"), std::logic_error);
  EXPECT_EQ(loaded->languages.count, 3);
  EXPECT_EQ(loaded->languages.langs[3].name, "Lunar Creole");
  EXPECT_EQ(loaded->languages.langs[3].category, 1);
  ASSERT_EQ(loaded->colonies.count, 2);
  EXPECT_EQ(loaded->colonies.rows[2].worldName.view(), "Newworld          ");
  ASSERT_EQ(loaded->nations.count, 2);
  EXPECT_EQ(loaded->nations.rows[1].country, "Republic of Vell");
}

// Each of the seven files missing from an otherwise sound folder.
class MissingFile : public testing::TestWithParam<const char*> {};

TEST_P(MissingFile, IsErrorTwoNamingTheFile) {
  vgtest::TempDir dir;
  vgtest::DataFiles().write(dir);
  std::filesystem::remove(dir.dir() / GetParam());
  try {
    LoadGameData(dir.dir().string());
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(std::string(e.what()),
              std::string("cannot open ") + GetParam() + ": No such file or directory");
  }
}

INSTANTIATE_TEST_SUITE_P(SevenFiles, MissingFile,
                         testing::Values("SKILLS.DAT", "CAREERS.DAT", "SKILLSX.DAT",
                                         "CAREERSX.DAT", "LANGS.DAT", "CLNYLIST.DAT",
                                         "EARTHNAT.DAT"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(GameDataSource, ReadsEachPartOnlyWhenAStepAsksForIt) {
  vgtest::TempDir dir;
  vgtest::DataFiles().write(dir);
  std::filesystem::remove(dir.dir() / "CLNYLIST.DAT");
  GameDataSource source(dir.dir().string());
  EXPECT_EQ(source.edition("SKILLSX.DAT", "CAREERSX.DAT").skillCount, 4);
  EXPECT_EQ(source.languages().count, 3);
  EXPECT_EQ(source.nations().count, 2);
  EXPECT_THROW(source.colonies(), vt::RunError);
}

}  // namespace
}  // namespace vg
