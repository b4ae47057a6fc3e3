// What the longest code a reader takes can cost before it is refused: a
// batch character's answers up to each of its answers, then one key again
// and again to MOSTCODEKEYS key bytes (or BOUND), played as --replay plays
// them, with no cell drawn (or with `drawn`, every screen drawn) and the
// record kept in memory.  Every key of the kinds below at every answer;
// the best of ROUNDS for each, and the worst of those is printed.
//
//   refusal-bench <data folder> [seed] [rounds] [bound] [drawn]
//
// Prints one line: "worst ms <n> key <name> answer <n> of <n>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/data/game_data.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "console/console.h"

namespace {

struct Flood {
  const char* name;
  bool extended;
  std::uint8_t key;
};

constexpr Flood kFloods[] = {
    {"Enter", false, vt::key::Enter}, {"Down", true, vt::scan::Down},
    {"Up", true, vt::scan::Up},       {"Right", true, vt::scan::Right},
    {"Left", true, vt::scan::Left},   {"PgDn", true, vt::scan::PgDn},
    {"a", false, 'a'},                {"Backspace", false, 8},
    {"Esc", false, 27},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6 || (argc == 6 && std::string(argv[5]) != "drawn")) {
    std::fprintf(stderr, "usage: refusal-bench <data folder> [seed] [rounds] [bound] [drawn]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const long rounds = argc > 3 ? std::atol(argv[3]) : 3;
  const std::size_t bound = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : vg::MOSTCODEKEYS;
  const vt::Cells cells = argc > 5 ? vt::Cells::Drawn : vt::Cells::NotDrawn;
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(folder), 1, vg::ReadNameLists(folder));
  vg::SeededSource dice(std::nullopt), chooser(std::nullopt);
  dice.seedWith(seed);
  chooser.seedWith(vg::ChooserSeed(seed));
  vg::Dice d(dice);
  auto ch = std::make_unique<vg::Character>();
  vg::KeyLog log;
  vg::MakeBatchCharacter(*data, vg::BatchAnswers{}, d, chooser, *ch, &log);

  vg::CodeContent code;
  code.seed = seed;
  code.day = vg::SheetDate{12, 25, 2026};
  code.data = data->game->fingerprint;
  log.answers().appendBytes(code.keys);
  const std::vector<std::size_t> starts = vg::AnswerStarts(code, *data->game);
  const std::vector<std::uint8_t> answers = code.keys;

  using Clock = std::chrono::steady_clock;
  double worst = 0;
  const char* worstKey = "";
  std::size_t worstAt = 0;
  for (std::size_t a = 0; a < starts.size(); ++a) {
    for (const Flood& f : kFloods) {
      code.keys.assign(answers.begin(), answers.begin() + static_cast<long>(starts[a]));
      while (code.keys.size() + (f.extended ? 2 : 1) <= bound) {
        if (f.extended) code.keys.push_back(0);
        code.keys.push_back(f.key);
      }
      double best = 0;
      for (long r = 0; r < rounds; ++r) {
        vg::KeptRecord kept;
        vg::SeededSource source(code.seed);
        vg::RunFiling filing(kept, "bench", &source);
        auto again = std::make_unique<vg::Character>();
        const auto start = Clock::now();
        try {
          vg::Replay(code, *data->game, source, filing, *again, cells);
        } catch (const vg::CodeRefused&) {
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (r == 0 || s < best) best = s;
      }
      if (best > worst) {
        worst = best;
        worstKey = f.name;
        worstAt = a + 1;
      }
    }
  }
  std::printf("worst ms %.1f key %s answer %zu of %zu\n", worst * 1e3, worstKey, worstAt,
              starts.size());
  return 0;
}
