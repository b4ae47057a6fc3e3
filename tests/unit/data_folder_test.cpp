// Where the game data is looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/data/data_folder.h"
#include "temp_dir.h"

namespace {

// A search over folders that exist only in the test: `whole` hold all
// seven files, every other folder does not exist.
vg::DataSearchResult Search(const vg::DataSearch& where, std::set<std::string> whole) {
  return vg::FindDataFolder(where, [whole](const std::string& folder) {
    return whole.count(folder) ? std::string() : std::string("does not exist");
  });
}

vg::DataSearch Plain() {
  vg::DataSearch w;
  w.currentFolder = "/work/here";
  w.home = "/home/pat";
  w.installed = "/opt/vg/share/vortelgen";
  return w;
}

const std::vector<std::string> kEveryFolder = {
    "/work/here", "/home/pat/.local/share/vortelgen", "/usr/local/share/vortelgen",
    "/usr/share/vortelgen", "/opt/vg/share/vortelgen"};

TEST(DataSearch, TakesTheFirstWholeFolderInItsOrder) {
  // Each folder of the order wins over every one after it.
  for (std::size_t i = 0; i < kEveryFolder.size(); ++i) {
    std::set<std::string> whole(kEveryFolder.begin() + static_cast<long>(i), kEveryFolder.end());
    const vg::DataSearchResult r = Search(Plain(), whole);
    EXPECT_EQ(r.folder, kEveryFolder[i]);
    EXPECT_EQ(r.tried, std::vector<std::string>(kEveryFolder.begin(),
                                                kEveryFolder.begin() + static_cast<long>(i) + 1));
  }
}

TEST(DataSearch, NoWholeFolderListsEveryFolderTriedAndHowToGetTheData) {
  const vg::DataSearchResult r = Search(Plain(), {});
  EXPECT_EQ(r.folder, "");
  EXPECT_EQ(r.tried, kEveryFolder);
  EXPECT_EQ(r.problem,
            "no folder holds the seven game data files (SKILLS.DAT ... EARTHNAT.DAT); looked in "
            "/work/here, /home/pat/.local/share/vortelgen, /usr/local/share/vortelgen, "
            "/usr/share/vortelgen, /opt/vg/share/vortelgen. Install the game, build the data "
            "with 'vortel-data build SRC' (it goes to /home/pat/.local/share/vortelgen), or "
            "name a folder with --data DIR");
}

TEST(DataSearch, TheXdgVariablesReplaceTheirDefaults) {
  vg::DataSearch w = Plain();
  w.xdgDataHome = "/xdg/home";
  w.xdgDataDirs = "/a:relative/dir::/b/";
  const vg::DataSearchResult r = Search(w, {});
  // Relative and empty entries do not count; doubles are tried once.
  EXPECT_EQ(r.tried, (std::vector<std::string>{"/work/here", "/xdg/home/vortelgen",
                                               "/a/vortelgen", "/b/vortelgen",
                                               "/opt/vg/share/vortelgen"}));
  w.xdgDataHome = "";  // empty is unset
  w.xdgDataDirs = "";
  w.installed = "/usr/share/vortelgen/";
  EXPECT_EQ(Search(w, {}).tried, (std::vector<std::string>{
                                     "/work/here", "/home/pat/.local/share/vortelgen",
                                     "/usr/local/share/vortelgen", "/usr/share/vortelgen"}));
  w.xdgDataHome = "relative";
  w.home = nullptr;
  EXPECT_EQ(Search(w, {}).tried[1], "/usr/local/share/vortelgen");
}

TEST(DataSearch, ANamedFolderIsTheOneWanted) {
  vg::DataSearch w = Plain();
  w.vortelData = "/from/env";
  EXPECT_EQ(Search(w, {"/from/env", "/work/here"}).folder, "/from/env");
  // Even when a later folder would do, a named folder that is not whole
  // is reported rather than passed over.
  vg::DataSearchResult r = Search(w, {"/work/here"});
  EXPECT_EQ(r.folder, "");
  EXPECT_EQ(r.problem, "the game data folder /from/env (VORTEL_DATA) does not exist");
  w.option = "/from/option";
  r = Search(w, {"/from/env"});
  EXPECT_EQ(r.problem, "the game data folder /from/option (--data) does not exist");
  EXPECT_EQ(Search(w, {"/from/option"}).folder, "/from/option");
  w.option.clear();
  w.vortelData = "";  // empty is unset
  EXPECT_EQ(Search(w, {"/work/here"}).folder, "/work/here");
}

TEST(DataSearch, AFolderCountsWhenItHoldsAllSevenFiles) {
  vgtest::TempDir dir;
  const std::string folder = dir.dir().string();
  EXPECT_EQ(vg::DataFolderLacks(folder + "/none"), "does not exist");
  dir.put("plain", "x");
  EXPECT_EQ(vg::DataFolderLacks(dir.path("plain")), "is not a folder");
  EXPECT_EQ(vg::DataFolderLacks(folder), "holds none of the seven files");
  dir.put("SKILLS.DAT", "x");
  EXPECT_EQ(vg::DataFolderLacks(folder),
            "lacks SKILLSX.DAT, CAREERS.DAT, CAREERSX.DAT, LANGS.DAT, CLNYLIST.DAT, "
            "EARTHNAT.DAT");
  for (std::string_view name : vg::DATAFILES)
    if (name != "LANGS.DAT") dir.put(name, "x");
  EXPECT_EQ(vg::DataFolderLacks(folder), "lacks LANGS.DAT");
  // What stands under a name is the reading's to judge, a folder too.
  std::filesystem::create_directory(dir.dir() / "LANGS.DAT");
  EXPECT_EQ(vg::DataFolderLacks(folder), "");
  // A folder short of files is named with what it lacks.
  std::filesystem::remove(dir.dir() / "EARTHNAT.DAT");
  std::filesystem::remove(dir.dir() / "LANGS.DAT");
  dir.put("LANGS.DAT", "x");
  vg::DataSearch w;
  w.currentFolder = folder;
  const vg::DataSearchResult r = vg::FindDataFolder(w, vg::DataFolderLacks);
  EXPECT_EQ(r.tried.front(), folder + " (lacks EARTHNAT.DAT)");
}

TEST(DataSearch, TheUsersOwnFolder) {
  EXPECT_EQ(vg::UserDataFolder("/x", "/home/pat"), "/x/vortelgen");
  EXPECT_EQ(vg::UserDataFolder(nullptr, "/home/pat"), "/home/pat/.local/share/vortelgen");
  EXPECT_EQ(vg::UserDataFolder("", "/home/pat/"), "/home/pat/.local/share/vortelgen");
  EXPECT_EQ(vg::UserDataFolder("rel", nullptr), "");
}

}  // namespace
