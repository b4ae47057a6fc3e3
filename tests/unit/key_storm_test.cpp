// The key storm: whole runs on the shipped data, driven by random keys of
// every kind the terminal can send (characters, control bytes, known and
// unknown key sequences, sequences split over reads, bytes that decode to
// nothing, resizes that hide the screen), fed through the key decoder.
// Whatever comes, the program must not fail, must not write outside the
// screen, must end every wait in a key, and every run that reaches its end
// must save exactly one page of 66 lines.
//
// The storm is seeded afresh each time and says its seed before its first
// key, so that even a storm that never ends can be repeated: run it again
// with VORTEL_STORM_SEED=<seed>.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "base/run_error.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "temp_dir.h"
#include "terminal_keys.h"

namespace {

constexpr long kStormKeys = 100000;  // keys per storm, over all its runs
constexpr int kRunKeyLimit = 6000;   // a run not done by then is given up

const vg::GameData& ShippedData() {
  static const std::unique_ptr<vg::GameData> data = vg::LoadGameData(VORTEL_GAME_DATA);
  return *data;
}

vg::SheetDate StormDay() { return vg::SheetDate{24, 12, 2026}; }

// One random thing a terminal sends.  Weighted so that runs get somewhere:
// Enter, arrows and the spending screen's letters come often.
class RandomTerminal {
 public:
  explicit RandomTerminal(std::uint64_t seed) : rng_(seed) {}

  // Adds one key's worth of input to `b`; resizes come now and then.
  void next(vt::ScriptedBackend& b) {
    if (!b.screenShown() && chance(30)) {
      b.resize(80, pick({25, 30, 50}));
      return;
    }
    if (below(20000) == 0) {
      b.bytes("\x03");  // Ctrl-C, now and then
      return;
    }
    const int roll = below(1000);
    if (roll < 250) {
      b.bytes("\r");
    } else if (roll < 450) {
      static const char* const arrows[] = {"\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD"};
      b.bytes(arrows[below(4)]);
    } else if (roll < 560) {
      b.bytes(std::string(1, "qyneQYNE"[below(8)]));
    } else if (roll < 660) {
      b.bytes(std::string(1, "0123456789-.+ "[below(14)]));
    } else if (roll < 710) {
      b.bytes(std::string(1, static_cast<char>(32 + below(95))));  // any printable
    } else if (roll < 750) {
      static const char controls[] = {'\n', '\b', '\t', 0x18, 0x1b, 0x7f, 0, 1, 26, 28, 31};
      const char c = controls[below(sizeof controls)];
      b.bytes(std::string(1, c));
      if (c == 0x1b || chance(50)) b.pause();
    } else if (roll < 800) {
      static const char* const others[] = {"\x1bOH", "\x1bOF", "\x1b[5~", "\x1b[6~", "\x1b[2~",
                                           "\x1b[3~", "\x1bOP", "\x1b[15~", "\x1bOM", "\x1b[1;2P"};
      b.bytes(others[below(10)]);
    } else if (roll < 850) {
      split(b, randomSequence());
    } else if (roll < 900) {
      undecodable(b);
    } else if (roll < 950) {
      static const char* const chars[] = {"\xc3\xa9", "\xc3\xbc", "\xe2\x82\xac", "\xe4\xb8\x80",
                                          "\xe2\x94\x80", "\xf0\x9f\x98\x80", "~", "}"};
      b.bytes(chars[below(8)]);
    } else if (roll < 975) {
      static const char* const unknown[] = {"\x1b[1;5A", "\x1b[99~", "\x1b[[A", "\x1bOz", "\x1bx",
                                            "\x1bq", "\x1b\x31", "\x1b,"};
      b.bytes(unknown[below(8)]);
    } else if (roll < 990) {
      b.bytes(randomSequence() + randomSequence());  // two keys in one read
    } else {
      const bool small = chance(60);
      b.resize(small ? 40 + below(40) : 80 + below(60), small ? 10 + below(15) : 25 + below(30));
    }
  }

  std::uint64_t runSeed() { return rng_(); }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  int pick(std::initializer_list<int> v) { return *(v.begin() + below(static_cast<int>(v.size()))); }

  std::string randomSequence() {
    static const char* const seqs[] = {"\x1bOA", "\x1bOB", "\x1b[6~", "\x1b[15~", "\xc3\xa9",
                                       "\xe2\x82\xac", "\x1b[1;5C", "\r", "q", "y"};
    return seqs[below(10)];
  }

  // The bytes of a key in two or three reads.
  void split(vt::ScriptedBackend& b, const std::string& s) {
    if (s.size() < 2) {
      b.bytes(s);
      return;
    }
    std::size_t cut = 1 + static_cast<std::size_t>(below(static_cast<int>(s.size()) - 1));
    b.bytes(s.substr(0, cut));
    if (s.size() - cut >= 2 && chance(50)) {
      const std::size_t cut2 = cut + 1;
      b.bytes(s.substr(cut, 1));
      cut = cut2;
    }
    b.bytes(s.substr(cut));
  }

  void undecodable(vt::ScriptedBackend& b) {
    switch (below(6)) {
      case 0: b.bytes(std::string(1, static_cast<char>(0x80 + below(128)))); break;
      case 1: b.bytes("\xc3" "A"); break;            // a character cut short
      case 2: b.bytes("\xed\xa0\x80"); break;        // a surrogate
      case 3: b.bytes("\xc0\xaf"); break;            // an overlong form
      case 4: b.bytes("\x1b[1;").pause(); break;     // a sequence cut off in time
      default: b.bytes("\x1b").pause(); break;       // Escape alone
    }
  }

  std::mt19937_64 rng_;
};

struct StormFaults {
  std::vector<std::string> lines;
  void add(const std::string& s) {
    if (lines.size() < 20) lines.push_back(s);
  }
};

// The backend of one storm run: its script is made as the program waits.
class StormBackend : public vt::ScriptedBackend {
 public:
  StormBackend(RandomTerminal& terminal, StormFaults& faults)
      : terminal_(terminal), faults_(faults) {
    setKeyStrings(vgtest::TerminalKeys());
  }

  long keys() const { return keys_; }

  void present(vt::Console& con) override {
    checkScreen(con);
    ScriptedBackend::present(con);
  }

  bool nextKey(std::deque<std::uint8_t>& out, bool block) override {
    const std::size_t before = out.size();
    const bool got = ScriptedBackend::nextKey(out, block);
    if (block && (!got || out.size() == before)) faults_.add("a wait ended without a key");
    return got;
  }

 protected:
  bool moreSteps() override {
    if (keys_ >= kRunKeyLimit) return false;
    ++keys_;
    terminal_.next(*this);
    return true;
  }

 private:
  void checkScreen(const vt::Console& con) {
    for (int y = con.rows() + 1; y <= vt::TextInfo::visibleY; ++y)
      for (int x = 1; x <= vt::TextInfo::visibleX; ++x)
        if (con.cell(x, y).ch != ' ') {
          faults_.add("written below the screen at column " + std::to_string(x) + ", row " +
                      std::to_string(y));
          return;
        }
    if (con.cursorColumn() < 1 || con.cursorColumn() > vt::TextInfo::visibleX ||
        con.cursorRow() < 1 || con.cursorRow() > con.rows())
      faults_.add("the cursor is off the screen");
  }

  RandomTerminal& terminal_;
  StormFaults& faults_;
  long keys_ = 0;
};

// The saved file's lines; `whole` is false when it does not end in CR LF.
std::vector<std::string> Lines(const std::string& path, bool& whole) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  whole = at == text.size();
  return lines;
}

// VORTEL_STORM_SEED's seed, or a fresh one; none when that is not a number.
std::optional<std::uint64_t> StormSeed() {
  const char* s = std::getenv("VORTEL_STORM_SEED");
  if (s == nullptr || *s == '\0') return std::random_device{}();
  const std::string_view text(s);
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

TEST(KeyStorm, WholeRunsSurviveRandomKeysAndSaveOnePageEach) {
  const std::optional<std::uint64_t> given = StormSeed();
  ASSERT_TRUE(given) << "VORTEL_STORM_SEED is not a seed: " << std::getenv("VORTEL_STORM_SEED");
  const std::uint64_t seed = *given;
  std::printf("key storm: seed %llu (VORTEL_STORM_SEED=%llu repeats it)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  SCOPED_TRACE("storm seed " + std::to_string(seed) + " (VORTEL_STORM_SEED=" +
               std::to_string(seed) + " repeats it)");
  RandomTerminal terminal(seed);
  StormFaults faults;
  vgtest::TempDir dir;
  long keys = 0;
  int finished = 0, interrupted = 0, givenUp = 0;
  for (int run = 1; keys < kStormKeys; ++run) {
    const std::string file = dir.path("run" + std::to_string(run) + ".txt");
    StormBackend backend(terminal, faults);
    vt::Console con(&backend);
    vg::SeededSource source(terminal.runSeed());
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    bool done = false;
    try {
      vg::RunFiling filing(vg::Outputs{file, {}});
      vg::Generate(con, dice, *character, ShippedData(), filing, StormDay);
      done = true;
    } catch (const vt::ScriptExhausted&) {
      ++givenUp;
    } catch (const vt::Interrupted& e) {
      ++interrupted;
      if (e.status != 130) faults.add("run " + std::to_string(run) + " interrupted with " +
                                      std::to_string(e.status));
    } catch (const std::exception& e) {
      faults.add("run " + std::to_string(run) + " failed: " + e.what());
    }
    keys += backend.keys();
    bool whole = false;
    const std::vector<std::string> lines = Lines(file, whole);
    // A run stopped at the closing page has saved its page already; any
    // other stopped run has saved nothing.
    if (done) ++finished;
    if ((done || !lines.empty() || !whole) && (lines.size() != 66 || !whole))
      faults.add("run " + std::to_string(run) + (done ? " finished and" : " stopped and") +
                 " saved " + std::to_string(lines.size()) + " lines" +
                 (whole ? "" : " and a torn one"));
    ASSERT_TRUE(faults.lines.empty()) << "after run " << run << ":\n" << [&] {
      std::string all;
      for (const auto& l : faults.lines) all += "  " + l + "\n";
      return all;
    }();
  }
  // A storm in which no run gets through tests little of the end of a run.
  EXPECT_GT(finished, 0) << keys << " keys, " << givenUp << " runs given up, " << interrupted
                         << " interrupted";
  RecordProperty("keys", static_cast<int>(keys));
  RecordProperty("finished", finished);
  std::printf("key storm: %ld keys, %d runs finished, %d given up, %d interrupted\n", keys,
              finished, givenUp, interrupted);
}

}  // namespace
