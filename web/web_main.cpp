// vortelgen in a web page: the same run as on the terminal, on the page's
// screen.  The game data is built into the program; VRTLCHAR.TXT is kept in
// the browser's storage (the page mounts it as the current folder before
// the run starts, see web/pre.js).
#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dice.h"
#include "app/driver.h"
#include "app/record.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/run_error.h"
#include "web/web_backend.h"

namespace {

// The folder the game data is built into.
constexpr const char* kDataFolder = "/gamedata";

EM_JS(int, vortel_seed_text, (char* buf, int cap), {
  const s = globalThis.VortelPage.seedText();
  if (s === null) return -1;
  return stringToUTF8(s, buf, cap);
});
EM_JS(void, vortel_seed_used, (const char* text), {
  globalThis.VortelPage.seedUsed(UTF8ToString(text));
});
EM_JS(void, vortel_finished, (int status, const char* message), {
  globalThis.VortelPage.finished(status, UTF8ToString(message));
});

// The data files sit beside VRTLCHAR.TXT in the current folder, where the
// program reads them; they are copied afresh on every start.
void PutDataInPlace() {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(kDataFolder))
    fs::copy_file(entry.path(), entry.path().filename(),
                  fs::copy_options::overwrite_existing);
}

}  // namespace

int main() {
  vt::SetBuildWord("FAST");
  char buf[64];
  const int n = vortel_seed_text(buf, sizeof buf);
  std::optional<std::uint64_t> seed;
  if (n >= 0) {
    const std::string text(buf, static_cast<std::size_t>(n));
    seed = vg::ParseSeed(text);
    if (!seed) {
      vortel_finished(2, ("'" + text + "' is not a whole number for seed").c_str());
      return 2;
    }
  } else {
    seed = vg::SeededSource::timeOfDaySeed();
  }
  vortel_seed_used(std::to_string(*seed).c_str());

  int status = 0;
  std::string message;
  try {
    PutDataInPlace();
    vt::WebBackend backend;
    vt::Console con(&backend);
    vg::SeededSource source(seed);
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    vg::Generate(con, dice, *character);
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
