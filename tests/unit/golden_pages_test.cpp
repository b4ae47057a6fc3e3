// Golden pages: whole seeded runs through the driver on the shipped game data,
// for both editions and both build words, each compared byte for byte with
// the page it saved when the page was stored.  A change that does not mean to
// change a rule must leave every one of these pages as it is.
//
// Each case is a player: it looks at the screen whenever the program waits
// for a key and answers from the case's plan (menu entries, typed rolls,
// spending keys, careers, names).  The dice come from a fixed seed.
//
// The pages live in tests/fixtures/golden/<case name>.txt.  After a change
// that is meant to change the saved page, write them afresh with
//
//     VORTEL_UPDATE_GOLDEN=1 build/tests/unit_tests --gtest_filter='Seeded/GoldenPages.*'
//
// and review the difference (git diff tests/fixtures/golden) before
// committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/core/sheet_date.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One spending screen's keys: 'd' 'u' 'r' 'l' are the arrow keys, anything
// else is typed as it stands.  "qy" (finish, yes) is added after them.
using SpendKeys = std::string;

struct Plan {
  std::string name;        // the case name and the page's file name
  std::uint64_t seed = 1;
  int edition = 1;         // 1: rulebook, 2: rulebook and sourcebooks
  const char* buildWord = "FAST";
  int gender = 1;          // menu entries, 1 is "Determine Randomly"
  int category = 1;
  int gravity = 1;
  int body = 1;
  std::vector<std::string> attributeRolls;  // empty: thrown by the dice
  int physicalReroll = 1;
  int psychologicalReroll = 1;
  std::vector<std::string> termLengths;     // empty: thrown by the dice
  std::vector<SpendKeys> spending;          // by spending screen, the last repeats
  std::vector<int> careerMoves;             // Down presses on the career table
  int specialtyStep = 1;                    // Down presses on each specialty list
  std::vector<int> nextSteps;               // 1 go on, 2 done, 3 switch; then 1
  int colonyMoves = 0;
  int nationMoves = 0;
  std::string player = "Pat";
  std::string character = "Zed";
};

// The date on the sheet is today's.  Every run here is dated the same day so
// that the stored pages hold still; the driver takes the date as a function
// for this reason only, and the program passes its clock.
vg::SheetDate StoredDay() { return vg::SheetDate{3, 9, 2021}; }

// The shipped game data, loaded once for every case.
const vg::GameData& ShippedData() {
  static const std::unique_ptr<vg::GameData> data = vg::LoadGameData(VORTEL_GAME_DATA);
  return *data;
}

bool Shows(const vt::Console& con, std::string_view text) {
  for (int y = 1; y <= con.rows(); ++y)
    if (con.rowText(y).find(text) != std::string::npos) return true;
  return false;
}

std::string Screen(const vt::Console& con) {
  std::string all;
  for (int y = 1; y <= con.rows(); ++y) all += vt::CEW(con.rowText(y)) + "\n";
  return all;
}

// A backend that answers each wait for a key from the plan once the keys it
// queued before have been taken.
class Player : public vt::ScriptedBackend {
 public:
  explicit Player(const Plan& plan) : plan_(plan) {}
  void watch(const vt::Console& con) { con_ = &con; }

  bool nextKey(std::deque<std::uint8_t>& out, bool block) override {
    if (block && remaining() == 0) answer(*con_);
    return ScriptedBackend::nextKey(out, block);
  }

  bool closed() const { return closed_; }

 private:
  void menu(int entry) { down(entry - 1).enter(); }

  void answer(const vt::Console& con) {
    if (++waits_ > 2000) throw std::runtime_error("the run does not end");
    if (con.rows() == 50) {  // the sheet: any key
      enter();
    } else if (Shows(con, "to exit program.")) {
      closed_ = true;
      enter();
    } else if (Shows(con, "Select which Career/Skill Database")) {
      menu(plan_.edition);
    } else if (Shows(con, "Select your gender")) {
      menu(plan_.gender);
    } else if (Shows(con, "Select your homeworld's category")) {
      menu(plan_.category);
    } else if (Shows(con, "gravity type")) {
      menu(plan_.gravity);
    } else if (Shows(con, "body type")) {
      menu(plan_.body);
    } else if (Shows(con, "Select how to generate character attributes")) {
      if (plan_.attributeRolls.empty()) {
        menu(1);
      } else {
        menu(2);
        for (const std::string& roll : plan_.attributeRolls) type(roll).enter();
      }
    } else if (Shows(con, "Reroll which psychological attribute")) {
      menu(plan_.psychologicalReroll);
    } else if (Shows(con, "Reroll which physical attribute")) {
      menu(plan_.physicalReroll);
    } else if (Shows(con, "Select how to generate term lengths")) {
      if (plan_.termLengths.empty()) {
        menu(1);
      } else {
        menu(2);
        for (const std::string& length : plan_.termLengths) type(length).enter();
      }
    } else if (Shows(con, "Press 'q' or 'e' to finish term")) {
      spend();
    } else if (Shows(con, "Branch and Career Available Table")) {
      const std::size_t n = careers_++;
      const int moves = plan_.careerMoves.empty() ? 0
                        : n < plan_.careerMoves.size()
                            ? plan_.careerMoves[n]
                            : plan_.careerMoves.back() + static_cast<int>(n);
      down(moves).enter();
    } else if (Shows(con, "specialty from this list of")) {
      down(plan_.specialtyStep * ++specialties_).enter();
    } else if (Shows(con, "What do you wish to do")) {
      const std::size_t n = steps_++;
      menu(n < plan_.nextSteps.size() ? plan_.nextSteps[n] : 1);
    } else if (Shows(con, "cycle colonies")) {
      down(plan_.colonyMoves).enter();
    } else if (Shows(con, "scroll choices")) {
      down(plan_.nationMoves).enter();
    } else if (Shows(con, "Character's Name")) {
      type(plan_.character).enter();
    } else if (Shows(con, "Player's Name")) {
      type(plan_.player).enter();
    } else if (Shows(con, vt::PROMPTPREFIX)) {  // title pages, tables, notices
      enter();
    } else {
      throw std::runtime_error("no answer for this screen:\n" + Screen(con));
    }
  }

  void spend() {
    const std::size_t n = spends_++;
    const SpendKeys& keys =
        plan_.spending.empty() ? SpendKeys() : plan_.spending[std::min(n, plan_.spending.size() - 1)];
    for (char c : keys) {
      switch (c) {
        case 'd': down(); break;
        case 'u': up(); break;
        case 'r': right(); break;
        case 'l': left(); break;
        default: byte(static_cast<std::uint8_t>(c)); break;
      }
    }
    type("qy");
  }

  const Plan& plan_;
  const vt::Console* con_ = nullptr;
  int waits_ = 0;
  std::size_t careers_ = 0;
  std::size_t spends_ = 0;
  std::size_t steps_ = 0;
  int specialties_ = 0;
  bool closed_ = false;
};

using vgtest::ReadBytes;

// The cases: between them every menu is both thrown and chosen, rolls and
// term lengths are both thrown and typed (wrong entries too), points are
// bought, given back and scrolled past, careers are switched, and the
// nationality and language screens are walked.
std::vector<Plan> Cases() {
  std::vector<Plan> cases;
  {
    Plan p;
    p.name = "DiceEverywhereRulebookFast";
    p.seed = 1;
    p.spending = {"rdrdr"};
    p.careerMoves = {0};
    cases.push_back(p);
  }
  {
    Plan p;
    p.name = "DiceEverywhereSourcebooksSlow";
    p.seed = 20417;
    p.edition = 2;
    p.buildWord = "SLOW";
    p.physicalReroll = 3;
    p.psychologicalReroll = 4;
    p.spending = {"ddrrdrr", "rrrrddddrr"};
    p.careerMoves = {7};
    p.colonyMoves = 2;
    cases.push_back(p);
  }
  {
    Plan p;
    p.name = "ChosenMenusTypedRollsRulebookSlow";
    p.seed = 3;
    p.buildWord = "SLOW";
    p.gender = 3;
    p.category = 3;
    p.gravity = 5;
    p.body = 2;
    // 25 and -3 are refused and asked again.
    p.attributeRolls = {"12", "25", "9", "-3", "14", "11", "16", "7", "10"};
    p.termLengths = {"7", "3", "11", "4", "0"};
    p.spending = {"dddrrr", "ddddddddddddddddddddddddddddrrruuur", "rlrr"};
    p.careerMoves = {12};
    p.specialtyStep = 2;
    p.colonyMoves = 1;
    p.nationMoves = 5;
    cases.push_back(p);
  }
  {
    Plan p;
    p.name = "CareerSwitchSourcebooksFast";
    p.seed = 424242;
    p.edition = 2;
    p.gender = 2;
    p.category = 2;
    p.gravity = 3;
    p.body = 4;
    p.termLengths = {"6", "6", "5", "8", "4", "9"};
    p.spending = {"drrr", "rrdrrdrr", "ddddrrlr"};
    // The second choice is the first career again, which is refused.
    p.careerMoves = {3, 3, 9};
    p.nextSteps = {1, 3, 1, 2};
    p.player = "Lee Ross";
    p.character = "Captain Ilse Marrow-Vance of the Long Reach";
    cases.push_back(p);
  }
  {
    Plan p;
    p.name = "SpendingKeysRulebookFast";
    p.seed = 77;
    p.category = 2;
    p.gravity = 2;
    p.body = 1;
    // Enter redraws the information pane; q then n goes back to spending.
    p.spending = {"rrrrlld\rr", "dddddddddddddddddddddddddddddddddddddrrruuuuuuuuuuuurrqnrr",
                  "drdrdrdrdr"};
    p.careerMoves = {20};
    p.nextSteps = {1, 1};
    cases.push_back(p);
  }
  {
    Plan p;
    p.name = "FrontierTypedNamesSourcebooksSlow";
    p.seed = 9001;
    p.edition = 2;
    p.buildWord = "SLOW";
    p.category = 3;
    p.gravity = 2;
    p.attributeRolls = {"20", "1", "15", "18", "19", "3", "8"};
    p.spending = {"rrrr", "drdrdr", "rdrdrdrdrdrdrdrd"};
    p.careerMoves = {30};
    p.specialtyStep = 3;
    p.nextSteps = {2};
    p.colonyMoves = 4;
    p.nationMoves = 11;
    p.player = "o'Neill, J.";
    p.character = "Ana-Sofia 2nd";
    cases.push_back(p);
  }
  return cases;
}

// The build word shows on the title line of the page; the other tests
// expect the program's default back.
struct BuildWordFor {
  explicit BuildWordFor(const char* word) { vt::SetBuildWord(word); }
  ~BuildWordFor() { vt::SetBuildWord("FAST"); }
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const Plan& plan, std::ostream* out) { *out << plan.name; }

class GoldenPages : public testing::TestWithParam<Plan> {};

// A run answered by `player` from its plan, filed through `filing`.
vg::RunEnd RunPlan(Player& player, vg::SeededSource& source, vg::RunFiling& filing) {
  vt::Console con(&player);
  player.watch(con);
  vg::Dice dice(source);
  auto character = std::make_unique<vg::Character>();
  return vg::Generate(con, dice, *character, ShippedData(), filing, StoredDay);
}

// The plan played and filed into `first`, as a player would; its code.
std::string FiledCode(const Plan& plan, const vg::Outputs& first) {
  Player player(plan);
  vg::SeededSource source(plan.seed);
  vg::RunFiling filing(first, "1.3", &source);
  return RunPlan(player, source, filing).filed.code;
}

TEST_P(GoldenPages, SeededRunSavesTheStoredPage) {
  const Plan& plan = GetParam();
  vgtest::TempDir dir;
  BuildWordFor word(plan.buildWord);

  Player player(plan);
  vg::SeededSource source(plan.seed);
  vg::RunFiling filing(vg::Outputs{dir.path(vg::OUTPUTFILE), {}});
  RunPlan(player, source, filing);

  EXPECT_TRUE(player.closed());
  EXPECT_EQ(player.remaining(), 0u) << "keys left over after the run";
  const std::string page = ReadBytes(dir.dir() / std::string(vg::OUTPUTFILE));
  ASSERT_FALSE(page.empty());

  const fs::path stored = fs::path(VORTEL_TEST_FIXTURES) / "golden" / (plan.name + ".txt");
  const char* update = std::getenv("VORTEL_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    fs::create_directories(stored.parent_path());
    std::ofstream(stored, std::ios::binary) << page;
    return;
  }
  ASSERT_TRUE(fs::exists(stored)) << stored << " is missing: see the header of this file";
  EXPECT_EQ(page, ReadBytes(stored)) << "the page differs from " << stored;
}

// The code of each run makes it again with no screen: the same page and the
// same JSON line, code and all.
TEST_P(GoldenPages, CodeMakesTheSameRecordAgain) {
  const Plan& plan = GetParam();
  vgtest::TempDir dir;
  BuildWordFor word(plan.buildWord);
  const vg::Outputs first{dir.path("first.txt"), dir.path("first.jsonl")};
  const std::string code = FiledCode(plan, first);
  ASSERT_FALSE(code.empty());

  vg::CodeContent content;
  ASSERT_EQ(vg::ReadCharacterCode(code, content), vg::CodeFault::None);
  EXPECT_EQ(content.seed, plan.seed);
  EXPECT_EQ(vg::ReplayRefusal(content, ShippedData(), VORTEL_GAME_DATA), "");
  const vg::Outputs again{dir.path("again.txt"), dir.path("again.jsonl")};
  vt::SetBuildWord("FAST");  // the code's own word is used
  vg::SeededSource source(content.seed);
  vg::RunFiling filing(again, "1.3", &source);
  auto character = std::make_unique<vg::Character>();
  const vg::RunEnd end = vg::Replay(content, ShippedData(), source, filing, *character);
  EXPECT_EQ(end.filed.code, code);
  EXPECT_EQ(ReadBytes(again.pageFile), ReadBytes(first.pageFile));
  EXPECT_EQ(ReadBytes(again.jsonFile), ReadBytes(first.jsonFile));
  const fs::path stored = fs::path(VORTEL_TEST_FIXTURES) / "golden" / (plan.name + ".txt");
  EXPECT_EQ(ReadBytes(again.pageFile), ReadBytes(stored));
}

// The same code made again in memory, as verify makes it (no cell drawn,
// no file written), gives the very bytes the run filed.
TEST_P(GoldenPages, CodeMadeAgainInMemoryGivesTheFiledRecord) {
  const Plan& plan = GetParam();
  vgtest::TempDir dir;
  BuildWordFor word(plan.buildWord);
  const vg::Outputs first{dir.path("first.txt"), dir.path("first.jsonl")};
  const std::string code = FiledCode(plan, first);
  vg::CodeContent content;
  ASSERT_EQ(vg::ReadCharacterCode(code, content), vg::CodeFault::None);
  vg::KeptRecord kept;
  vg::SeededSource source(content.seed);
  vg::RunFiling filing(kept, "1.3", &source);
  auto character = std::make_unique<vg::Character>();
  vg::Replay(content, ShippedData(), source, filing, *character, vt::Cells::NotDrawn);
  EXPECT_EQ(kept.filed.code, code);
  EXPECT_EQ(kept.page, ReadBytes(first.pageFile));
  EXPECT_EQ(kept.line, ReadBytes(first.jsonFile));
}

// The line after a run says how many answers its code holds: as many as
// the player gave, and as many as --take-back finds in the code.
TEST_P(GoldenPages, CodeHoldsTheAnswersTheRunWasGiven) {
  const Plan& plan = GetParam();
  vgtest::TempDir dir;
  BuildWordFor word(plan.buildWord);
  Player player(plan);
  vg::SeededSource source(plan.seed);
  vg::RunFiling filing(vg::Outputs{dir.path("first.txt"), {}}, "1.3", &source);
  vt::Console con(&player);
  player.watch(con);
  std::vector<std::size_t> given;
  con.recordAnswers(&given);
  vg::Dice dice(source);
  auto character = std::make_unique<vg::Character>();
  const vg::Filed filed =
      vg::Generate(con, dice, *character, ShippedData(), filing, StoredDay).filed;
  vg::CodeContent content;
  ASSERT_EQ(vg::ReadCharacterCode(filed.code, content), vg::CodeFault::None);

  const std::optional<std::size_t> held = vg::AnswersHeld(filed, ShippedData());
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(*held, vg::AnswerStarts(content, ShippedData()).size());
  EXPECT_EQ(*held, given.size());
  EXPECT_GE(*held, 10u);
}

INSTANTIATE_TEST_SUITE_P(Seeded, GoldenPages, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Plan>& c) { return c.param.name; });

}  // namespace
