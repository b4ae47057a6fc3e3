// Batch characters: made again in the interactive program from the same
// seed and the chooser's answers given as keys, they come out page for page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/batch/batch.h"
#include "app/core/dice.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/sheet/sheet_steps.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "console/virtual_screen.h"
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

}  // namespace
