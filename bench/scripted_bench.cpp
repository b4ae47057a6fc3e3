// The interactive path beside the batch, in one process: the same seeded
// characters made by the batch's code, and made again by the whole
// interactive run (every screen drawn on the in-memory console) from the
// keys the batch's chooser gave, through the scripted backend.
//
//   scripted-bench <data folder> <count>
//
// Prints one line: "batch <chars/s> interactive <chars/s> ratio <x>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/sheet/sheet_steps.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "console/virtual_screen.h"

namespace {

vg::SheetDate Day() { return vg::SheetDate{1, 1, 2030}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scripted-bench <data folder> <count>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::atol(argv[2]);
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(folder), 1, vg::ReadNameLists(folder));

  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<std::uint8_t>> keys;
  keys.reserve(static_cast<std::size_t>(count));
  auto ch = std::make_unique<vg::Character>();
  vt::Screen page;
  std::size_t bytes = 0;

  // The batch: character, page and its text (no file).
  auto start = Clock::now();
  for (long i = 0; i < count; ++i) {
    vg::SeededSource dice(std::nullopt), chooser(std::nullopt);
    dice.seedWith(static_cast<std::uint64_t>(i));
    chooser.seedWith(vg::ChooserSeed(static_cast<std::uint64_t>(i)));
    vg::Dice d(dice);
    vg::MakeBatchCharacter(*data, vg::BatchAnswers{}, d, chooser, *ch, nullptr);
    vg::MakeSheet(page, ch->traits, ch->skills, ch->langs, Day());
    bytes += vg::SheetText(page).size();
  }
  const double batchSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  // The keys of each (not timed), then the interactive run on them; its
  // page goes to /dev/null (the run files every page).
  for (long i = 0; i < count; ++i) {
    vg::SeededSource dice(std::nullopt), chooser(std::nullopt);
    dice.seedWith(static_cast<std::uint64_t>(i));
    chooser.seedWith(vg::ChooserSeed(static_cast<std::uint64_t>(i)));
    vg::Dice d(dice);
    vg::KeyLog log;
    vg::MakeBatchCharacter(*data, vg::BatchAnswers{}, d, chooser, *ch, &log);
    keys.push_back(log.bytes());
  }
  start = Clock::now();
  for (long i = 0; i < count; ++i) {
    vt::ScriptedBackend script;
    const auto& k = keys[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < k.size(); ++j) {
      if (k[j] == 0) script.ext(k[++j]);
      else script.byte(k[j]);
    }
    vt::Console con(&script);
    vg::SeededSource seeded(static_cast<std::uint64_t>(i));
    vg::Dice d(seeded);
    vg::RunFiling filing(vg::Outputs{"/dev/null", {}});
    vg::Generate(con, d, *ch, *data->game, filing, Day);
  }
  const double typedSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  const double batchRate = count / batchSeconds, typedRate = count / typedSeconds;
  std::printf("batch %.0f interactive %.0f ratio %.1f (%zu page bytes)\n", batchRate, typedRate,
              batchRate / typedRate, bytes);
  return 0;
}
