// vortelgen in a web page: the same run as on the terminal, on the page's
// screen.  The game data is built into the program (in /gamedata);
// VRTLCHAR.TXT, and each character as a line of JSON in VRTLCHAR.jsonl, are
// written to the current folder, which the page keeps in the browser's
// storage (web/pre.js).
#include <emscripten.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/core/table_seed.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "base/run_error.h"
#include "console/console.h"
#include "console/prompts.h"
#include "programs/command_line.h"
#include "web/web_backend.h"

namespace {

// The folder the game data is built into.
constexpr const char* kDataFolder = "/gamedata";
// Beside VRTLCHAR.TXT: each character as a line of JSON.
constexpr const char* kJsonFile = "VRTLCHAR.jsonl";
// The version of the title line.
constexpr const char* kVersion = "1.3";

// The address's ?NAME= into `buf`: its length, -1 when there is none, -2
// when it does not fit.
EM_JS(int, vortel_address_text, (const char* name, char* buf, int cap), {
  const s = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  if (s === null) return -1;
  if (lengthBytesUTF8(s) >= cap) return -2;
  return stringToUTF8(s, buf, cap);
});
// The length in bytes of the address's ?NAME=, -1 when there is none.
EM_JS(int, vortel_address_size, (const char* name), {
  const s = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  return s === null ? -1 : lengthBytesUTF8(s);
});
// SHA-256 of the `size` bytes at `bytes` into the 32 at `digest`, by the
// browser's Web Crypto: 1 when done, 0 where the browser gives the page
// none (an address neither https nor this machine's), -1 when it failed.
EM_ASYNC_JS(int, vortel_sha256, (const std::uint8_t* bytes, int size, std::uint8_t* digest), {
  if (!(globalThis.crypto && crypto.subtle && crypto.subtle.digest)) return 0;
  try {
    const d = await crypto.subtle.digest('SHA-256', HEAPU8.slice(bytes, bytes + size));
    HEAPU8.set(new Uint8Array(d), digest);
    return 1;
  } catch (e) {
    console.error('SHA-256 by Web Crypto failed: ' + e);
    return -1;
  }
});
EM_JS(void, vortel_table_used, (const char* player), {
  globalThis.VortelPage.tableUsed(UTF8ToString(player));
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
// The character filed: how many answers its code holds, for the closing
// overlay.
EM_JS(void, vortel_answers_held, (const char* words), {
  globalThis.VortelPage.answersHeld(UTF8ToString(words));
});
void TellAnswersHeld(const vg::Filed& filed, const vg::GameData& data) {
  if (const std::optional<std::size_t> held = vg::AnswersHeld(filed, data))
    vortel_answers_held(vg::AnswerWords(*held).c_str());
}
EM_JS(void, vortel_finished, (int status, const char* message), {
  globalThis.VortelPage.finished(status, UTF8ToString(message));
});

// The keys of a run before its last answer, from its keys and where each
// of its answers begins.
std::vector<std::uint8_t> BeforeLastAnswer(std::span<const std::uint8_t> keys,
                                           const std::vector<std::size_t>& starts) {
  return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(starts.back())};
}

// The page's "Take back the last answer" during a run: the keys before it.
struct TakenBack {
  std::vector<std::uint8_t> played;
};

// A run on the page's screen; the keys `played` (the answers taken back
// to) go in first without showing anything.  The page's "Take back the
// last answer" leaves the run at any question once one is answered, and
// makes it again in the same way from the answers recorded before the
// last: the same dice (the run seeds them again from the same seed), and
// that question shown as if just reached.  `readData` reads the game data
// into `data` (once): a new run reads it while it waits at its first
// screen, so that the page shows that screen without waiting for the
// data's checks.
void Play(vg::SeededSource& source, vg::Character& ch, const vg::GameData& data,
          const std::function<void()>& readData, vg::RunFiling& filing,
          std::vector<std::uint8_t> played = {}) {
  const vg::Character start = ch;  // a table's run starts with the player's name
  for (;;) {
    vt::WebBackend page;
    std::optional<vg::TakeBackBackend> back;
    if (!played.empty()) {
      readData();  // the answers played go past the first screen unseen
      back.emplace(played, page);
    } else {
      page.beforeFirstKey(readData);
    }
    vt::Console con(back ? static_cast<vt::Backend*>(&*back) : &page);
    std::vector<std::size_t> starts;
    con.recordAnswers(&starts);
    page.onTakeBack([&con, &starts] {
      const std::vector<std::uint8_t>* keys = con.keysRecorded();
      if (keys != nullptr && !starts.empty()) throw TakenBack{BeforeLastAnswer(*keys, starts)};
    });
    vg::Dice dice(source);
    try {
      TellAnswersHeld(vg::Generate(con, dice, ch, data, filing).filed, data);
      return;
    } catch (TakenBack& taken) {
      played = std::move(taken.played);
      ch = start;
    }
  }
}

// Files `run`'s character through the page's storage; returns the exit
// status and sets `message` to what ended the run otherwise.
template <class Run>
int Filing(std::optional<std::uint64_t> seed, std::string& message, Run&& run) {
  try {
    vg::SeededSource source(seed);
    auto character = std::make_unique<vg::Character>();
    // The game data, read and checked when `run` first wants it.
    auto data = std::make_unique<vg::GameData>();
    bool read = false;
    const std::function<void()> readData = [&data, &read] {
      if (read) return;
      *data = std::move(*vg::LoadGameData(kDataFolder));
      read = true;
    };
    vg::RunFiling filing(vg::Outputs{std::string(vg::OUTPUTFILE), kJsonFile}, kVersion, &source);
    filing.before = [] { vortel_begin_filing(); };
    filing.after = [](bool filed) { vortel_end_filing(filed ? 1 : 0); };
    run(source, *character, *data, readData, filing);
  } catch (const vg::CodeRefused& e) {
    message = e.what();
    return e.code;
  } catch (const vt::RunError& e) {
    message = "runtime error " + std::to_string(e.code) + ": " + e.what();
    return e.code;
  } catch (const std::exception& e) {
    message = std::string("internal error: ") + e.what();
    return 70;
  }
  return 0;
}

// ?code=: the code's character made again, with nothing asked; with
// &take-back= its answers but the last are played, and the page asks that
// one again.
int ReplayCode(const std::string& text, bool takeBack) {
  vg::CodeContent code;
  const vg::CodeFault fault = vg::ReadCharacterCode(text, code);
  if (fault != vg::CodeFault::None) {
    vortel_finished(2, vg::CodeFaultText(fault).c_str());
    return 2;
  }
  vortel_seed_used(std::to_string(code.seed).c_str());
  std::string message;
  const int status = Filing(code.seed, message, [&](vg::SeededSource& source, vg::Character& ch,
                                                     const vg::GameData& data,
                                                     const std::function<void()>& readData,
                                                     vg::RunFiling& filing) {
    readData();
    const std::string refusal = vg::ReplayRefusal(code, data, "this page");
    if (!refusal.empty()) throw vg::CodeRefused(refusal);
    if (!takeBack) {
      // Nothing is shown.
      TellAnswersHeld(vg::Replay(code, data, source, filing, ch, vt::Cells::NotDrawn).filed, data);
      return;
    }
    const std::vector<std::size_t> starts = vg::AnswerStarts(code, data);
    if (starts.empty()) throw vg::CodeRefused("the character code holds no answer to take back");
    Play(source, ch, data, readData, filing, BeforeLastAnswer(code.keys, starts));
  });
  vortel_finished(status, message.c_str());
  return status;
}

// The address's ?NAME=, of any length.
std::optional<std::string> AddressText(const char* name) {
  const int size = vortel_address_size(name);
  if (size < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  const int n = vortel_address_text(name, text.data(), size + 1);
  text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return text;
}

// The SHA-256 of `bytes` by the browser, or nothing (and `problem` says
// why).
std::optional<vg::Sha256Digest> BrowserSha256(const std::string& bytes, std::string& problem) {
  vg::Sha256Digest digest{};
  const int done = vortel_sha256(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<int>(bytes.size()), digest.data());
  if (done == 1) return digest;
  problem = done == 0 ? "the table's dice need the browser's Web Crypto, which it gives only "
                        "to a page from https or from this machine (localhost)"
                      : "the browser's Web Crypto could not hash the table's phrase";
  return std::nullopt;
}

// The command line's words for its options, as the address names them
// (the page makes no batches).
std::string AddressWords(std::string text) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"--player NAME", "player=NAME"}, {"--table", "table="},  {"--player", "player="},
      {"--seed", "seed="},              {"--replay", "code="},  {" or --batch", ""}};
  for (const auto& [option, name] : kNames) {
    for (std::size_t at = text.find(option); at != std::string::npos;
         at = text.find(option, at + name.size()))
      text.replace(at, option.size(), name);
  }
  return text;
}

// ?table=PHRASE&player=NAME: the run of `--table PHRASE --player NAME`,
// the same dice from the same SHA-256 (the browser's), the Player's Name
// field filled in, and the code and JSON line telling of the table.  The
// address is read as that command line is, ?seed= and ?code= as --seed and
// --replay, and refused as it would be.
int TableRun() {
  std::vector<std::string> words{"vortelgen"};
  for (const auto& [name, option] : {std::pair{"table", "--table"}, std::pair{"player", "--player"},
                                     std::pair{"seed", "--seed"}, std::pair{"code", "--replay"}}) {
    if (auto text = AddressText(name)) {
      words.emplace_back(option);
      words.push_back(std::move(*text));
    }
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const vg::CommandLine cl = vg::ReadCommandLine(static_cast<int>(words.size()), argv.data());
  if (cl.action != vg::CommandLine::Action::Run || !cl.options.table) {
    const std::string problem =
        cl.action == vg::CommandLine::Action::UsageError ? cl.problem : "table= and player= go together";
    vortel_finished(2, AddressWords(problem).c_str());
    return 2;
  }
  const std::string phrase = *cl.options.table;
  const std::string player = cl.options.player;
  std::string problem;
  const auto seedDigest = BrowserSha256(vg::TableSeedMessage(phrase, player), problem);
  const auto markDigest =
      seedDigest ? BrowserSha256(vg::PhraseMarkMessage(phrase), problem) : std::nullopt;
  if (!markDigest) {
    vortel_finished(2, problem.c_str());
    return 2;
  }
  const vg::TableOrigin origin{player, vg::MarkOfDigest(*markDigest)};
  const std::uint64_t seed = vg::SeedOfDigest(*seedDigest);
  vortel_seed_used(std::to_string(seed).c_str());
  vortel_table_used(player.c_str());

  std::string message;
  const int status = Filing(seed, message, [&origin](vg::SeededSource& source, vg::Character& ch,
                                                     const vg::GameData& data,
                                                     const std::function<void()>& readData,
                                                     vg::RunFiling& filing) {
    // The dice of the table; the name field starts with the player's name.
    source.setTable(origin);
    ch.traits.player = origin.player;
    Play(source, ch, data, readData, filing);
  });
  vortel_finished(status, message.c_str());
  return status;
}

}  // namespace

int main() {
  vt::SetBuildWord("FAST");
  if (vortel_address_size("table") != -1 || vortel_address_size("player") != -1) return TableRun();
  char buf[4096];
  const int c = vortel_address_text("code", buf, sizeof buf);
  if (c == -2) {
    vortel_finished(2, "the character code in the address is too long");
    return 2;
  }
  if (c >= 0) {
    const std::string code(buf, static_cast<std::size_t>(c));
    return ReplayCode(code, vortel_address_text("take-back", buf, sizeof buf) != -1);
  }
  const int n = vortel_address_text("seed", buf, 256);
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

  std::string message;
  const int status = Filing(seed, message, [](vg::SeededSource& source, vg::Character& ch,
                                              const vg::GameData& data,
                                              const std::function<void()>& readData,
                                              vg::RunFiling& filing) {
    Play(source, ch, data, readData, filing);
  });
  vortel_finished(status, message.c_str());
  return status;
}
