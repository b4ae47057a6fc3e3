// The character code's making, as a JSON batch makes it, in one process:
// the answers of COUNT batch characters are kept as keys (not timed), then
// each one's code is made from them, ROUNDS times over; the best round
// counts (a shared machine's speed swings from one moment to the next).
//
//   code-bench <data folder> <count> [rounds]
//
// Prints one line: "codes/s <n> ns/code <n> median <n> longest <n>" (the
// lengths in characters).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/data/game_data.h"
#include "app/sheet/character_code.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: code-bench <data folder> <count> [rounds]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::atol(argv[2]);
  const long rounds = argc == 4 ? std::atol(argv[3]) : 20;
  if (count < 1 || rounds < 1) {
    std::fprintf(stderr, "code-bench: the count and the rounds are whole numbers above 0\n");
    return 2;
  }
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(folder), 1, vg::ReadNameLists(folder));

  std::vector<vg::KeyLog> logs(static_cast<std::size_t>(count));
  auto ch = std::make_unique<vg::Character>();
  for (long i = 0; i < count; ++i) {
    vg::SeededSource dice(std::nullopt), chooser(std::nullopt);
    dice.seedWith(static_cast<std::uint64_t>(i));
    chooser.seedWith(vg::ChooserSeed(static_cast<std::uint64_t>(i)));
    vg::Dice d(dice);
    vg::MakeBatchCharacter(*data, vg::BatchAnswers{}, d, chooser, *ch,
                           &logs[static_cast<std::size_t>(i)]);
  }

  using Clock = std::chrono::steady_clock;
  vg::CodeHead head;
  head.day = vg::SheetDate{12, 25, 2026};
  head.data = data->game->fingerprint;
  std::string code;
  std::vector<std::size_t> lengths;
  double best = 0;
  for (long r = 0; r < rounds; ++r) {
    lengths.clear();
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
      head.seed = static_cast<std::uint64_t>(i);
      code.clear();
      vg::AppendCharacterCode(head, logs[static_cast<std::size_t>(i)].answers(), code);
      lengths.push_back(code.size());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r == 0 || seconds < best) best = seconds;
  }
  std::sort(lengths.begin(), lengths.end());
  std::printf("codes/s %.0f ns/code %.0f median %zu longest %zu\n", count / best,
              best * 1e9 / count, lengths[lengths.size() / 2], lengths.back());
  return 0;
}
