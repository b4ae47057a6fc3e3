// The reader of character codes, and the replay of what it reads: any text
// is read as a code or refused, a code read is written again as a code that
// reads back the same, and its answers played on the shipped data make a
// run or are refused, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/data/game_data.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "fuzz/fuzz_input.h"

namespace {

bool Same(const vg::CodeContent& a, const vg::CodeContent& b) {
  return a.seed == b.seed && a.day.year == b.day.year && a.day.month == b.day.month &&
         a.day.day == b.day.day && a.data == b.data && a.slowBuild == b.slowBuild &&
         a.keys == b.keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<vg::GameData> game = vg::LoadGameData(VORTEL_GAME_DATA);
  static const vfuzz::Folder folder;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vg::CodeContent code;
  if (vg::ReadCharacterCode(text, code) != vg::CodeFault::None) return 0;
  vg::CodeContent again;
  if (vg::ReadCharacterCode(vg::MakeCharacterCode(code, code.keys), again) !=
          vg::CodeFault::None ||
      !Same(code, again))
    std::abort();
  if (code.keys.size() > 20000) return 0;  // a long replay teaches nothing more
  code.data = game->fingerprint;
  const vg::Outputs out{(folder.path / "page.txt").string(), (folder.path / "line.jsonl").string()};
  try {
    vg::SeededSource source(code.seed);
    vg::RunFiling filing(out, "1.3", &source);
    auto ch = std::make_unique<vg::Character>();
    vg::Replay(code, *game, source, filing, *ch);
  } catch (const vg::CodeRefused&) {
  }
  return 0;
}
