// --take-back: the answers before the ones taken back are played without
// showing anything; the terminal then shows the question as if it had just
// been reached, and the same answers given there make the same character.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "case_names.h"
#include "console/scripted_backend.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A terminal that shows only the cells it is told have changed, as a real
// one does, and takes its keys from a list.
class MirrorTerminal : public vt::Backend {
 public:
  // The mirror starts as blanks in 0x07, so a cell that changes in the model but is never marked
  // dirty stays blank here and shows up as a difference in the screen comparison.
  explicit MirrorTerminal(Bytes keys) : keys_(keys.begin(), keys.end()) {
    for (auto& c : shown_) c = vt::Cell{' ', 0x07};
  }
  // Copies just the dirty cells and then clears the marks. The clearing has to follow the loop, or
  // the changes would be lost before they were mirrored.
  void present(vt::Console& con) override {
    ++presents_;
    for (int y = 1; y <= vt::TextInfo::visibleY; ++y)
      for (int x = 1; x <= vt::TextInfo::visibleX; ++x)
        if (con.isDirty(x, y)) shown_[Index(x, y)] = con.cell(x, y);
    con.clearDirty();
  }
  // Hands out one key per call. A leading 0 byte marks an extended key, whose second byte must go
  // out in the same call, so the key list may not end on a 0. An empty list throws instead of
  // waiting.
  bool nextKey(std::deque<std::uint8_t>& out, bool) override {
    if (keys_.empty()) throw vt::ScriptExhausted();
    // Taken before the first key is removed, so it holds what was displayed when input was first
    // asked for. Later calls leave it alone, since a captured screen has at least its line ends
    // and is not empty.
    if (firstWait_.empty()) firstWait_ = screen();
    const bool extended = keys_.front() == 0;
    out.push_back(keys_.front());
    keys_.pop_front();
    if (extended) {
      out.push_back(keys_.front());
      keys_.pop_front();
    }
    return true;
  }
  // The rows of the mode as the terminal shows them, and as the model has them.
  std::string screen() const {
    std::string s;
    for (int y = 1; y <= rows_; ++y) {
      for (int x = 1; x <= vt::TextInfo::visibleX; ++x)
        s.push_back(static_cast<char>(shown_[Index(x, y)].ch));
      s += '\n';
    }
    return s;
  }
  void modeChanged(vt::Console& con) override { rows_ = con.rows(); }
  const std::string& firstWait() const { return firstWait_; }
  int presents() const { return presents_; }
  std::size_t left() const { return keys_.size(); }

 private:
  // Turns 1-based screen coordinates into a 0-based row-major index: (1, 1) gives 0 and (1, 2)
  // gives visibleX.
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>((y - 1) * vt::TextInfo::visibleX + (x - 1));
  }
  std::deque<std::uint8_t> keys_;
  std::array<vt::Cell, vt::TextInfo::visibleX * vt::TextInfo::visibleY> shown_;
  std::string firstWait_;
  int rows_ = 25;
  int presents_ = 0;
};

// Has the same layout as MirrorTerminal::screen(), a newline after each row, so the two strings
// can be compared directly.
std::string ModelScreen(const vt::Console& con) {
  std::string s;
  for (int y = 1; y <= con.rows(); ++y) s += con.rowText(y) + "\n";
  return s;
}

struct Case {
  const char* what;
  std::uint64_t seed;
  int edition;
  std::size_t back;  // 0: every answer
};

class TakeBack : public testing::TestWithParam<Case> {};

TEST_P(TakeBack, ShowsTheQuestionAndTheSameAnswersMakeTheSameCharacter) {
  const Case& c = GetParam();
  vgtest::TempDir dir;
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(VORTEL_GAME_DATA), c.edition,
                    vg::ReadNameLists(VORTEL_GAME_DATA));
  // Choices draw from a source of their own and leave the dice sequence alone. The later runs can
  // therefore repeat the dice from the seed and take the choices from the recorded keys.
  vg::SeededSource diceSource(c.seed), chooser(vg::ChooserSeed(c.seed));
  diceSource.seed();
  chooser.seed();
  vg::Dice dice(diceSource);
  auto batch = std::make_unique<vg::Character>();
  vg::KeyLog keys;
  vg::BatchAnswers answers;
  answers.edition = c.edition;
  vg::MakeBatchCharacter(*data, answers, dice, chooser, *batch, &keys);
  vg::CodeHead head;
  head.seed = c.seed;
  head.day = {8, 8, 2028};
  head.data = data->game->fingerprint;
  std::string code;
  vg::AppendCharacterCode(head, keys.answers(), code);
  vg::CodeContent content;
  ASSERT_EQ(vg::ReadCharacterCode(code, content), vg::CodeFault::None);

  const std::vector<std::size_t> starts = vg::AnswerStarts(content, *data->game);
  ASSERT_GT(starts.size(), 10u);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_LT(starts[i - 1], starts[i]);
  // Counts from the end: back = 1 picks the last start, and back = starts.size() picks starts[0].
  const std::size_t back = c.back == 0 ? starts.size() : c.back;
  const std::size_t cut = starts[starts.size() - back];

  // The screen the whole run shows when it waits at that question.
  std::string expected;
  {
    vt::ScriptedBackend script;
    for (std::size_t i = 0; i < content.keys.size(); ++i) {
      if (content.keys[i] == 0) script.ext(content.keys[++i]);
      else script.byte(content.keys[i]);
    }
    script.enter().enter().enter();
    vt::Console con(&script);
    vg::SeededSource source(c.seed);
    vg::Dice d(source);
    auto ch = std::make_unique<vg::Character>();
    vg::RunFiling filing(vg::Outputs{dir.path("whole.txt"), {}});
    // Each step of the script is one key: the keys before the cut, counted.
    std::size_t before = 0;
    // The cut is a byte offset, but the script counts keys, so an extended key's two bytes count
    // once. Bytes 0, 80, 13 with a cut of 3 give before = 2.
    for (std::size_t i = 0; i < cut; ++i, ++before)
      if (content.keys[i] == 0) ++i;
    // Must be read before the run begins, because the number of keys used is worked out from it at
    // each wait.
    const std::size_t steps = script.remaining();
    script.onWait = [&](vt::Console& now) {
      if (steps - script.remaining() == before && expected.empty()) expected = ModelScreen(now);
    };
    vg::Generate(con, d, *ch, *data->game, filing, [&] { return content.day; });
  }
  ASSERT_FALSE(expected.empty());

  // The terminal gets only the bytes from the cut on, so its first request for a key comes at the
  // question taken back.
  Bytes rest(content.keys.begin() + static_cast<std::ptrdiff_t>(cut), content.keys.end());
  for (int i = 0; i < 3; ++i) rest.push_back(13);  // the notice, the sheet, the closing page
  MirrorTerminal terminal(rest);
  const vg::Outputs out{dir.path("taken.txt"), dir.path("taken.jsonl")};
  vg::Filed filed;
  {
    vg::TakeBackBackend takeBack(Bytes(content.keys.begin(),
                                       content.keys.begin() + static_cast<std::ptrdiff_t>(cut)),
                                 terminal);
    vt::Console con(&takeBack);
    vg::SeededSource source(content.seed);
    vg::Dice d(source);
    auto ch = std::make_unique<vg::Character>();
    vg::RunFiling filing(out, "1.3", &source);
    filed = vg::Generate(con, d, *ch, *data->game, filing, [&] { return content.day; }).filed;
  }
  // Sets the cells the terminal was told about against the full model of the uninterrupted run.
  EXPECT_EQ(terminal.firstWait(), expected);
  EXPECT_EQ(terminal.left(), 0u);
  EXPECT_EQ(filed.code, code);
  // The expected page comes from the batch character, so the resumed run is checked against a
  // separately made result.
  vt::Screen page;
  vg::MakeSheet(page, batch->traits, batch->skills, batch->langs, content.day);
  EXPECT_EQ(vgtest::ReadBytes(out.pageFile), vg::SheetText(page));
}

INSTANTIATE_TEST_SUITE_P(Answers, TakeBack,
                         testing::Values(Case{"the last answer", 41, 1, 1},
                                         Case{"the last two answers, extended", 42, 2, 2},
                                         Case{"seven answers", 43, 1, 7},
                                         Case{"every answer", 44, 2, 0}),
                         vgtest::ByWhat());

// The fingerprint matches the loaded data, so the refusal has to come from the three Enter keys.
TEST(TakeBack, AnswerStartsRefuseAnswersThatDoNotMakeARun) {
  auto data = vg::LoadGameData(VORTEL_GAME_DATA);
  vg::CodeContent content;
  content.seed = 3;
  content.data = data->fingerprint;
  content.keys = {13, 13, 13};
  EXPECT_THROW(vg::AnswerStarts(content, *data), vg::CodeRefused);
}

// A filing with no code, or with a code that makes no run, tells no count.
TEST(TakeBack, AnswersHeldOnlyOfACodeThatMakesARun) {
  auto data = vg::LoadGameData(VORTEL_GAME_DATA);
  vg::Filed filed{"VRTLCHAR.TXT", 1, "", "the run read more keys than a code holds"};
  EXPECT_EQ(vg::AnswersHeld(filed, *data), std::nullopt);
  filed.code = "BCWAfrEi6mi4eFKJNYMcK9XHyEqAYOAuerj5NeiJmHcgp792ewf3MX";  // checksum broken
  EXPECT_EQ(vg::AnswersHeld(filed, *data), std::nullopt);
  vg::CodeHead head;
  head.seed = 3;
  head.data = data->fingerprint;
  vg::KeyRuns keys;
  keys.add(13, false, 3);
  filed.code.clear();
  vg::AppendCharacterCode(head, keys, filed.code);  // too few answers
  EXPECT_EQ(vg::AnswersHeld(filed, *data), std::nullopt);
}

TEST(TakeBack, AnswerWords) {
  EXPECT_EQ(vg::AnswerWords(1), "1 answer");
  EXPECT_EQ(vg::AnswerWords(27), "27 answers");
}

}  // namespace
