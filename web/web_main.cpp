// vortelgen in a web page: the same run as on the terminal, on the page's
// screen.  The game data is built into the program (in /gamedata);
// VRTLCHAR.TXT, and each character as a line of JSON in VRTLCHAR.jsonl, are
// written to the current folder, which the page keeps in the browser's
// storage (web/pre.js).
#include <emscripten.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/sheet/filing.h"
#include "app/run/command_line.h"
#include "app/run/dice.h"
#include "app/run/driver.h"
#include "app/data/game_data.h"
#include "app/run/record.h"
#include "console/console.h"
#include "console/prompts.h"
#include "base/run_error.h"
#include "web/web_backend.h"

namespace {

// The folder the game data is built into.
constexpr const char* kDataFolder = "/gamedata";
// Beside VRTLCHAR.TXT: each character as a line of JSON.
constexpr const char* kJsonFile = "VRTLCHAR.jsonl";
// The version of the title line.
constexpr const char* kVersion = "1.3";

EM_JS(int, vortel_seed_text, (char* buf, int cap), {
  const s = globalThis.VortelPage.seedText();
  if (s === null) return -1;
  if (lengthBytesUTF8(s) >= cap) return -2;
  return stringToUTF8(s, buf, cap);
});
EM_JS(void, vortel_seed_used, (const char* text), {
  globalThis.VortelPage.seedUsed(UTF8ToString(text));
});
// Around the filing of a character: the stored files are taken afresh from
// the browser's storage, under a lock that every tab of the site shares,
// and stored again with the new record before the lock is let go.
EM_ASYNC_JS(void, vortel_begin_filing, (), {
  if (Module.beginFiling) await Module.beginFiling();
});
EM_ASYNC_JS(void, vortel_end_filing, (int filed), {
  if (Module.endFiling) await Module.endFiling(filed !== 0);
});
EM_JS(void, vortel_finished, (int status, const char* message), {
  globalThis.VortelPage.finished(status, UTF8ToString(message));
});

}  // namespace

int main() {
  vt::SetBuildWord("FAST");
  char buf[256];
  const int n = vortel_seed_text(buf, sizeof buf);
  std::optional<std::uint64_t> seed;
  if (n == -2) {
    vortel_finished(2, "the seed in the address is too long");
    return 2;
  }
  if (n >= 0) {
    const std::string text(buf, static_cast<std::size_t>(n));
    std::string problem;
    seed = vg::ReadSeed(text, problem);
    if (!seed) {
      vortel_finished(2, ("the seed in the address: " + problem).c_str());
      return 2;
    }
  } else {
    seed = vg::SeededSource::timeOfDaySeed();
  }
  vortel_seed_used(std::to_string(*seed).c_str());

  int status = 0;
  std::string message;
  try {
    vt::WebBackend backend;
    vt::Console con(&backend);
    vg::SeededSource source(seed);
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    const auto data = vg::LoadGameData(kDataFolder);
    vg::RunFiling filing(vg::Outputs{std::string(vg::OUTPUTFILE), kJsonFile}, kVersion, &source);
    filing.before = [] { vortel_begin_filing(); };
    filing.after = [](bool filed) { vortel_end_filing(filed ? 1 : 0); };
    vg::Generate(con, dice, *character, *data, filing);
  } catch (const vt::RunError& e) {
    status = e.code;
    message = "runtime error " + std::to_string(e.code) + ": " + e.what();
  } catch (const std::exception& e) {
    status = 70;
    message = std::string("internal error: ") + e.what();
  }
  vortel_finished(status, message.c_str());
  return status;
}
