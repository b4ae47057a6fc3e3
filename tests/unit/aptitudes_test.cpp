// The attributes that suit each career: from careers.toml into APTITUDE.DAT,
// the file's faults, its check, the score of a character, and the batch's
// load of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch/aptitudes.h"
#include "app/batch/batch.h"
#include "app/data/game_data.h"
#include "app/nationality/name_lists.h"
#include "base/run_error.h"
#include "case_names.h"
#include "temp_dir.h"
#include "thrown.h"
#include "tools/data_check.h"
#include "tools/data_sources.h"

namespace {

namespace fs = std::filesystem;

// Tests the table of which attributes suit which career, both as lines of text read by
// ParseAptitudes and as career sources that AptitudesText turns into the same text. File and
// Career build the input as strings, and the two parameterised suites spoil one piece of it and
// look for the message of the thrown error. The score test starts from the character Usual makes
// and moves single attributes away from it. ShippedFolder builds the real data into a temporary
// folder, where its tests then replace or remove APTITUDE.DAT.
std::string File(const std::vector<std::string>& lines) {
  std::string bytes = "Career                     Attributes";
  for (const std::string& l : lines) bytes += "\r\n" + l;
  return bytes;
}

// Writes lines and parses them again. The order of the attributes is kept, not sorted: 3, 7, 5
// comes back as 3, 7, 5.
TEST(Aptitudes, LinesReadBackAsTheyWereWritten) {
  const vg::Aptitudes read = vg::ParseAptitudes(File({
      vg::FormatAptitudeLine("Research Scientist", {6, 8}),
      vg::FormatAptitudeLine("Smuggler/Pirate", {3, 7, 5}),
      vg::FormatAptitudeLine("Belt Miner", {4}),
  }));
  EXPECT_EQ(read.byCareer, (std::map<std::string, std::vector<int>, std::less<>>{
                               {"Research Scientist", {6, 8}},
                               {"Smuggler/Pirate", {3, 7, 5}},
                               {"Belt Miner", {4}}}));
  // The name fills a column of 27: 18 characters and 9 spaces here, 5 and 22 for "Scout" in the
  // fault cases below.
  EXPECT_EQ(vg::FormatAptitudeLine("Research Scientist", {6, 8}),
            "Research Scientist         Intelligence Education");
  // A header without entries is a good file with no careers, not a fault.
  EXPECT_TRUE(vg::ParseAptitudes(File({})).byCareer.empty());
}

// One bad line and a piece of the message it must bring.
struct LineCase {
  const char* what;
  std::string line;
  const char* message;
};

class AptitudeFileFault : public testing::TestWithParam<LineCase> {};

TEST_P(AptitudeFileFault, IsRefusedWithItsLine) {
  const std::string bytes = File({vg::FormatAptitudeLine("Physician", {6}), GetParam().line});
  vgtest::ExpectHas(vgtest::Thrown<vt::RunError>([&] { vg::ParseAptitudes(bytes); }), GetParam().message);
}

// FormatAptitudeLine takes attribute numbers, so lines with a wrong or shortened attribute name
// are put together by hand, with 22 spaces to reach the attribute column. "Intel" shows that the
// beginning of a name is not enough.
INSTANTIATE_TEST_SUITE_P(
    Lines, AptitudeFileFault,
    testing::Values(
        LineCase{"no attribute", "Scout", "line 3: career \"Scout\" names 0 attributes"},
        LineCase{"four attributes", vg::FormatAptitudeLine("Scout", {1, 2, 3, 4}),
                 "line 3: career \"Scout\" names 4 attributes, not 1..3"},
        LineCase{"a name that is no attribute",
                 std::string("Scout") + std::string(22, ' ') + "Intelligence Luck",
                 "line 3: \"Luck\" is not an attribute"},
        LineCase{"an attribute cut short",
                 std::string("Scout") + std::string(22, ' ') + "Intel",
                 "\"Intel\" is not an attribute"},
        LineCase{"an attribute twice", vg::FormatAptitudeLine("Scout", {6, 6}),
                 "line 3: Intelligence named twice"},
        LineCase{"a career twice", vg::FormatAptitudeLine("Physician", {8}),
                 "line 3: career \"Physician\" is on an earlier line"},
        LineCase{"no career", vg::FormatAptitudeLine("", {8}), "line 3: no career"}),
    vgtest::ByWhat());

// A character whose every attribute is where it usually falls (to the
// whole number below).
vg::MainStats Usual() {
  vg::MainStats t;
  // Attributes are numbered from 1, so slot 0 is a filler that keeps index and attribute number
  // the same.
  std::int16_t* fields[9] = {nullptr, &t.size, &t.strength, &t.dex, &t.endur,
                             &t.det,  &t.intel, &t.elo,     &t.edu};
  // mean10 holds ten times the mean and the division drops the tenths: 123 for Education gives 12.
  for (int a = 1; a <= 8; ++a) {
    *fields[a] = static_cast<std::int16_t>(vg::USUALATTRIBUTES[a].mean10 / 10);
    // Ties the numbering of the list above to AttributeValue; if the two disagreed, the score
    // tests would change one attribute and measure another.
    EXPECT_EQ(vg::AttributeValue(t, a), *fields[a]) << vg::AttributeName(a);
  }
  return t;
}

// Distances are in sixteenths of a spread, cut towards zero. The factor 6 divides evenly by one,
// two or three attributes, so the mean stays a whole number.
TEST(Aptitudes, TheScoreIsSixTimesTheMeanDistanceAboveTheUsual) {
  vg::MainStats t = Usual();
  // 90 * 16 = 1440, and 1440 / 29 is 49.6, cut to 49.
  t.intel = 20;  // (200 - 110) * 16 / 29 = 49 sixteenths of a spread
  // -113 * 16 = -1808, and -1808 / 42 is a little below -43; rounding down instead of towards zero
  // would give -44.
  t.edu = 1;     // (10 - 123) * 16 / 42 = -43
  EXPECT_EQ(vg::DistancesOf(t)[6], 49);
  EXPECT_EQ(vg::DistancesOf(t)[8], -43);
  EXPECT_EQ(vg::AptitudeScore(t, {6}), 6 * 49);
  EXPECT_EQ(vg::AptitudeScore(t, {8}), 6 * -43);
  // Two attributes: 6 / 2 = 3 times the sum of 6, which is 18.
  EXPECT_EQ(vg::AptitudeScore(t, {6, 8}), 3 * (49 - 43));
  // A career without attributes scores 0, the same as a character who is just as usual, and there
  // is no division by an empty count.
  EXPECT_EQ(vg::AptitudeScore(t, {}), 0);
  EXPECT_EQ(vg::AptitudeScore(t, {7}), 0);  // 11, as usual
  t.elo = 14;                                // (140 - 110) * 16 / 29 = 16
  // Three attributes: 6 / 3 = 2 times the sum of 22, which is 44.
  EXPECT_EQ(vg::AptitudeScore(t, {6, 8, 7}), 2 * (49 - 43 + 16));
}

// Number 0 means "no such attribute" and an empty name means "no such number". Names must match in
// case too.
TEST(Aptitudes, AttributesByNameAndNumber) {
  for (int a = 1; a <= 8; ++a) EXPECT_EQ(vg::AttributeNumber(vg::AttributeName(a)), a);
  EXPECT_EQ(vg::AttributeName(6), "Intelligence");
  EXPECT_EQ(vg::AttributeNumber("intelligence"), 0);
  EXPECT_EQ(vg::AttributeNumber(""), 0);
  EXPECT_EQ(vg::AttributeName(9), "");
}

// The skill and language input that the source tests below share, so that a fault can come from
// the career text alone.
const std::string kSkills = "[[skill]]\nname = \"Melee\"\n";
const std::string kLanguages = "languages = [\"English\"]\n";

// Puts `attributes` in as raw TOML, so a case can pass something that is not a list. An empty
// string leaves the key out, which differs from an empty list "[]". The key is the fourth line of
// the entry, hence "careers.toml:4" in the first fault case.
std::string Career(const std::string& name, const std::string& attributes) {
  return "[[career]]\nname = \"" + name + "\"\nbranch = \"Field\"\n" +
         (attributes.empty() ? "" : "attributes = " + attributes + "\n");
}

// Clerk gets no line, and Scout stays ahead of Guard as in the source, so the entries are not
// sorted by name.
TEST(AptitudeSources, OnlyTheCareersThatNameAttributesHaveALine) {
  const vd::Sources src = vd::ParseSources(
      kSkills,
      Career("Scout", "[\"Endurance\", \"Intelligence\"]") + Career("Clerk", "") +
          Career("Guard", "[\"Strength\"]"),
      kLanguages, "", "");
  EXPECT_EQ(vd::AptitudesText(src), "Career                     Attributes\r\n" +
                                        vg::FormatAptitudeLine("Scout", {4, 6}) + "\r\n" +
                                        vg::FormatAptitudeLine("Guard", {2}));
  // The career files are the same as without them.
  const vd::Sources bare =
      vd::ParseSources(kSkills, Career("Scout", "") + Career("Clerk", "") + Career("Guard", ""),
                       kLanguages, "", "");
  EXPECT_EQ(vd::CareerFileBytes(vd::EditionCareers(src, true)),
            vd::CareerFileBytes(vd::EditionCareers(bare, true)));
}

// A raw TOML value for the key and a piece of the message it must bring.
struct SourceCase {
  const char* what;
  std::string attributes;
  const char* message;
};

class AptitudeSourceFault : public testing::TestWithParam<SourceCase> {};

TEST_P(AptitudeSourceFault, IsRefusedWithItsFileAndLine) {
  const std::string careers = Career("Scout", GetParam().attributes);
  vgtest::ExpectHas(vgtest::Thrown<vd::SourceError>(
                  [&] { vd::ParseSources(kSkills, careers, kLanguages, "", ""); }), GetParam().message);
}

// An empty list is refused although a career may leave the key out altogether, as Clerk does
// above.
INSTANTIATE_TEST_SUITE_P(
    Sources, AptitudeSourceFault,
    testing::Values(
        SourceCase{"none", "[]", "careers.toml:4: career \"Scout\": \"attributes\" names 0"},
        SourceCase{"four", "[\"Size\", \"Strength\", \"Dexterity\", \"Endurance\"]",
                   "\"attributes\" names 4, not 1..3"},
        SourceCase{"a name that is no attribute", "[\"Wits\"]",
                   "career \"Scout\": \"Wits\" is not an attribute"},
        SourceCase{"one twice", "[\"Eloquence\", \"Eloquence\"]",
                   "\"Eloquence\" is named twice"},
        SourceCase{"not a list", "\"Eloquence\"", "must be a list of texts"}),
    vgtest::ByWhat());

// The shipped data, built into a folder of its own.
class ShippedFolder : public testing::Test {
 protected:
  // googletest makes a new fixture object for each test, so one test's changes to the folder do
  // not reach the next.
  void SetUp() override {
    vd::WriteFiles(
        vd::BuiltFiles(vd::LoadSources(std::string(VORTEL_TEST_FIXTURES) + "/../../data")),
        tmp_.dir().string());
  }
  // This and warnings() run the check again at each call, so they report the folder as it is at
  // that moment.
  std::vector<std::string> faults() const { return vd::CheckFolder(tmp_.dir().string()).faults; }
  std::vector<std::string> warnings() const {
    return vd::CheckFolder(tmp_.dir().string()).warnings;
  }
  vgtest::TempDir tmp_;
};

TEST_F(ShippedFolder, EveryCareerOfBothEditionsNamesItsAttributes) {
  const vg::Aptitudes aptitudes = vg::ReadAptitudes(tmp_.dir().string());
  const auto game = vg::LoadGameData(tmp_.dir().string());
  // Careers are numbered from 1 to careerCount inclusive; slot 0 is not a career.
  for (const vg::Edition& e : game->editions)
    for (int i = 1; i <= e.careerCount; ++i) {
      const auto name = e.careers[static_cast<std::size_t>(i)].name.view();
      EXPECT_TRUE(aptitudes.byCareer.count(name)) << name;
    }
}

TEST_F(ShippedFolder, TheCheckReportsAMissingFileAndACareerNoFileHas) {
  // The untouched folder has nothing to report, so what is reported later comes from the change
  // made just before.
  EXPECT_TRUE(faults().empty());
  EXPECT_TRUE(warnings().empty());
  const std::string apt = tmp_.path(vg::APTITUDEFILE);
  // The good contents are kept so that both changed files start from them and not from one
  // another.
  const std::string bytes = vgtest::ReadBytes(apt);
  // The batch leaves out a career it does not have: a warning only.
  tmp_.put(vg::APTITUDEFILE, bytes + "\r\n" + vg::FormatAptitudeLine("Astrologer", {7}));
  EXPECT_TRUE(faults().empty());
  EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "APTITUDE.DAT: career \"Astrologer\" is in neither CAREERS.DAT nor "
                            "CAREERSX.DAT"}));
  // The same unknown career without attributes breaks the file's own rules, so it is now a fault
  // and no longer a mere warning.
  tmp_.put(vg::APTITUDEFILE, bytes + "\r\n" + vg::FormatAptitudeLine("Astrologer", {}));
  // ASSERT stops the test here, because the next line reads the first element.
  ASSERT_EQ(faults().size(), 1u);
  EXPECT_NE(faults()[0].find("APTITUDE.DAT line "), std::string::npos) << faults()[0];
  fs::remove(apt);
  EXPECT_EQ(faults(), (std::vector<std::string>{
                          "APTITUDE.DAT: missing (the batch weighs the careers by it)"}));
}

// Loads into the same BatchData again and again, so a later load must also replace what an earlier
// one left there.
TEST_F(ShippedFolder, TheBatchReadsTheAptitudesBesideItsGameData) {
  vg::BatchData data;
  vg::LoadBatchData(data, vg::LoadGameData(tmp_.dir().string()), 1,
                    vg::ReadNameLists(VORTEL_GAME_DATA));
  const int scientist = vg::CareerNumber(data.tables, "Research Scientist");
  ASSERT_GT(scientist, 0);
  // The list is indexed by career number, so it has one slot more than there are careers. The
  // check comes before the indexing below.
  ASSERT_EQ(data.aptitudes.size(), static_cast<std::size_t>(data.tables.careerCount) + 1);
  EXPECT_EQ(data.aptitudes[static_cast<std::size_t>(scientist)],
            vg::CareerAptitude::from({vg::AttributeNumber("Intelligence"),
                                    vg::AttributeNumber("Education")}));

  // Game data made in memory has none; a folder without the file is refused.
  auto inMemory = vg::LoadGameData(tmp_.dir().string());
  // Without a folder the game data has no place to read APTITUDE.DAT from, and the load goes on
  // without it.
  inMemory->folder.reset();
  vg::LoadBatchData(data, std::move(inMemory), 1, vg::ReadNameLists(VORTEL_GAME_DATA));
  // The first load left two attributes in this slot; a count of 0 shows they were cleared.
  EXPECT_EQ(data.aptitudes[static_cast<std::size_t>(scientist)].count, 0);
  fs::remove(tmp_.path(vg::APTITUDEFILE));
  // Caught by hand because both the exit code and the text of the error are checked.
  try {
    vg::LoadBatchData(data, vg::LoadGameData(tmp_.dir().string()), 1,
                      vg::ReadNameLists(VORTEL_GAME_DATA));
    ADD_FAILURE() << "loaded without APTITUDE.DAT";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_NE(std::string(e.what()).find("APTITUDE.DAT"), std::string::npos) << e.what();
  }
}

}  // namespace
