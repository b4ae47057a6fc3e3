// Batch characters: made again in the interactive program from the same
// seed and the chooser's answers given as keys, they come out page for page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "app/batch/batch.h"
#include "app/careers/spending_screen.h"
#include "app/core/dice.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/sheet/sheet_steps.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "console/virtual_screen.h"
#include "case_names.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

vg::SheetDate TestDay() { return vg::SheetDate{7, 4, 2026}; }

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Replay {
  const char* label;
  vg::BatchAnswers answers;
};

vg::BatchAnswers With(int edition, std::optional<bool> female, std::optional<bool> frontier,
                      std::string career, std::string player) {
  vg::BatchAnswers a;
  a.edition = edition;
  a.female = female;
  a.frontier = frontier;
  a.career = std::move(career);
  a.player = player;
  return a;
}

// Makes the batch character of `seed`, then plays its keys into the
// interactive run with the same seed; returns both pages.
std::pair<std::string, std::string> BothPages(const vgtest::TempDir& tmp, const vg::BatchData& data,
                                              const vg::BatchAnswers& answers,
                                              std::uint64_t seed) {
  vg::SeededSource diceSource(std::nullopt), chooserSource(std::nullopt);
  diceSource.seedWith(seed);
  chooserSource.seedWith(vg::ChooserSeed(seed));
  vg::Dice dice(diceSource);
  auto batch = std::make_unique<vg::Character>();
  vg::KeyLog keys;
  vg::MakeBatchCharacter(data, answers, dice, chooserSource, *batch, &keys);

  vt::ScriptedBackend script;
  const auto& bytes = keys.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0) script.ext(bytes[++i]);
    else script.byte(bytes[i]);
  }
  const std::string saved = tmp.path("VRTLCHAR.TXT");
  fs::remove(saved);
  vt::Console con(&script);
  vg::SeededSource source(seed);
  vg::Dice interactiveDice(source);
  auto typed = std::make_unique<vg::Character>();
  vg::RunFiling filing(vg::Outputs{saved, {}});
  const vg::SheetDate date =
      vg::Generate(con, interactiveDice, *typed, *data.game, filing, TestDay).date;
  EXPECT_EQ(script.remaining(), 0u) << "seed " << seed << ": keys left over";

  vt::Screen page;
  vg::MakeSheet(page, batch->traits, batch->skills, batch->langs, date);
  return {vg::SheetText(page), ReadAll(saved)};
}

TEST(BatchReplay, SeededBatchCharactersAreMadeAgainFromTheirKeys) {
  vgtest::TempDir tmp;
  const Replay kinds[] = {
      {"rulebook, every question to the dice and the chooser", With(1, {}, {}, "", "")},
      {"extended edition", With(2, {}, {}, "", "")},
      {"a woman of the frontier, player named", With(1, true, true, "", "Mira")},
      {"a man of the core in the first career", With(2, false, false, "", "")},
  };
  for (const Replay& kind : kinds) {
    auto data = std::make_unique<vg::BatchData>();
    vg::LoadBatchData(*data, vg::LoadGameData(VORTEL_GAME_DATA), kind.answers.edition,
                      vg::ReadNameLists(VORTEL_GAME_DATA));
    vg::BatchAnswers answers = kind.answers;
    if (std::string(kind.label).find("first career") != std::string::npos)
      answers.career = data->tables.careers[1].name.str();
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      const auto [batch, typed] = BothPages(tmp, *data, answers, seed * 7919);
      ASSERT_EQ(batch, typed) << kind.label << ", seed " << seed * 7919;
    }
  }
}

// The batch's working tables between two characters: whatever the first
// changed (here every byte of every field, and the two careers it entered)
// is put back, so the next one starts from the tables as loaded.
TEST(BatchTables, ACharacterAfterOneThatChangedEveryFieldStartsFromTheLoadedTables) {
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(VORTEL_GAME_DATA), 1,
                    vg::ReadNameLists(VORTEL_GAME_DATA));
  const vg::CareerWork& tables = data->tables;
  ASSERT_GE(tables.careerCount, 3);
  auto work = std::make_unique<vg::CareerWork>(tables);
  static_assert(std::is_trivially_copyable_v<vg::CareerWork>);
  // Bytes of 5: a length every text can hold, and a value no field has.
  std::memset(static_cast<void*>(static_cast<vg::CareerTables*>(work.get())), 5,
              sizeof(vg::CareerTables));
  std::memset(static_cast<void*>(&work->careers[1]), 5, sizeof(vg::ACareer));
  std::memset(static_cast<void*>(&work->careers[3]), 5, sizeof(vg::ACareer));
  ASSERT_FALSE(*work == tables);
  std::array<int, 2> entered{3, 1};
  vg::RestoreTables(*work, tables, entered);
  EXPECT_TRUE(*work == tables);
  EXPECT_EQ(entered, (std::array<int, 2>{0, 0}));
}

// An entry the spending rules refuse though the points would cover it: the
// chooser must pass it by (pressing nothing for it) and buy the rest, never
// drawing it again and again.
struct RefusedEntry {
  const char* what;
  std::int16_t category, level, maxLevel, cost;
};

class ChooserSpending : public testing::TestWithParam<RefusedEntry> {};

TEST_P(ChooserSpending, PassesByAnEntryTheRulesRefuseAndBuysTheRest) {
  const RefusedEntry& c = GetParam();
  vg::CareerWork work;
  vg::SkillEntry& refused = work.workSkills[1];
  refused.name = "Unpriced";
  refused.category = c.category;
  refused.level = refused.floorLevel = c.level;
  refused.maxLevel = c.maxLevel;
  refused.cost = c.cost;
  vg::SkillEntry& open = work.workSkills[2];
  open.name = "Priced";
  open.category = 1;
  open.level = open.floorLevel = 0;
  open.maxLevel = 3;
  open.cost = vg::SkillCost(1, 1);
  work.skillCount = 2;
  work.showList[1] = 1;
  work.showList[2] = 2;
  work.showCount = 2;
  work.freePoints = 40;
  ASSERT_FALSE(vg::CanRaise(refused, work));
  vg::SkillEntry copy = refused;
  EXPECT_FALSE(vg::RaiseLevel(copy, work));
  EXPECT_EQ(copy.level, c.level);
  EXPECT_EQ(work.freePoints, 40);

  // Every draw takes the first entry still open: the refused one, were it
  // left in the list.
  vg::ScriptedSource draws(std::vector<std::uint32_t>(50, 1));
  vg::KeyLog keys;
  ASSERT_NO_THROW(vg::SpendFreePoints(work.workSkills, work, draws, &keys));
  EXPECT_EQ(refused.level, c.level);
  EXPECT_EQ(open.level, 3);
  EXPECT_EQ(work.freePoints, 40 - 1 - 1 - 2);
  vg::KeyLog expected;
  expected.down(1);
  for (int i = 0; i < 3; ++i) expected.right();
  expected.byte('q');
  expected.byte('y');
  EXPECT_EQ(keys.bytes(), expected.bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ChooserSpending,
    testing::Values(RefusedEntry{"a category the cost table has no row for", 0, -1, 5, 2},
                    RefusedEntry{"a level past the cost table", 2, 10, 12, 3}),
    vgtest::ByWhat{});

}  // namespace
