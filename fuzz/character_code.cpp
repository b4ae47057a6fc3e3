// The reader of character codes, and the replay of what it reads: any text
// is read as a code or refused, a code read is written again as the same
// text, and its answers played on the shipped data make a run or are
// refused, never anything else.  The input is tried as it is, and as the
// body of a code with its checksum made for it (each byte a character of
// the alphabet: itself when it is one, else the character of its low six
// bits), so that the reader's body is reached, not only its checksum.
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

// The input as the body of a code, its checksum appended.
std::string Checksummed(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string body;
  body.reserve(size + 4);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    body.push_back(kAlphabet.find(c) != std::string_view::npos ? c : kAlphabet[data[i] & 63u]);
  }
  vg::AppendCodeChecksum(body);
  return body;
}

// Reads `text`; a code read must be made again as the same text, and read
// back the same.
bool Read(std::string_view text, vg::CodeContent& code) {
  if (vg::ReadCharacterCode(text, code) != vg::CodeFault::None) return false;
  const std::string made = vg::MakeCharacterCode(code, code.keys);
  const auto first = text.find_first_not_of(" \t\r\n");
  vg::CodeContent again;
  if (code.keys.size() > vg::MOSTCODEKEYS ||
      made != text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first) ||
      vg::ReadCharacterCode(made, again) != vg::CodeFault::None || !Same(code, again))
    std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<vg::GameData> game = vg::LoadGameData(VORTEL_GAME_DATA);
  static const vfuzz::Folder folder;
  vg::CodeContent code;
  if (!Read(std::string_view(reinterpret_cast<const char*>(data), size), code) &&
      !Read(Checksummed(data, size), code))
    return 0;
  if (code.keys.size() > 4000) return 0;  // a long replay teaches nothing more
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
