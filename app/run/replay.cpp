// A run made again from its character code through the scripted backend, and
// the take-back that hands the last answers back to the user.
#include "app/run/replay.h"

#include <memory>

#include "base/run_error.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {

namespace {

// Thrown by a replay that stops where the answers end.
struct AnswersDone {};

// The code's keys, then Enter for whatever follows the answers (the notice
// before the sheet, the sheet, the closing page), or with `stopAtEnd`
// AnswersDone there.  Answers that run out before the run has all it asks
// (vt::ScriptExhausted), or that are left over, are refused.  The screen is
// the whole mode, as with the scripted backend.
class ReplayBackend : public vt::Backend {
 public:
  ReplayBackend(const std::vector<std::uint8_t>& keys, bool stopAtEnd)
      : keys_(keys), stopAtEnd_(stopAtEnd) {}
  void present(vt::Console& con) override {
    console_ = &con;
    con.takeBells();
    con.clearDirty();
  }
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override {
    if (console_ != nullptr && !console_->recordingKeys()) {
      if (next_ < keys_.size()) throw CodeRefused(CodeFaultText(CodeFault::Damaged));
      if (stopAtEnd_) throw AnswersDone{};
      if (!block) return false;
      out.push_back(vt::key::Enter);
      return true;
    }
    if (next_ >= keys_.size()) {
      if (block) throw vt::ScriptExhausted();
      return false;
    }
    // A zero byte and the scan code after it are one key.
    const bool extended = keys_[next_] == 0 && next_ + 1 < keys_.size();
    out.push_back(keys_[next_++]);
    if (extended) out.push_back(keys_[next_++]);
    return true;
  }
  void modeChanged(vt::Console& con) override { modeRows_ = con.rows(); }
  int shownRows() const override { return modeRows_; }

 private:
  const std::vector<std::uint8_t>& keys_;
  std::size_t next_ = 0;
  vt::Console* console_ = nullptr;
  bool stopAtEnd_;
  int modeRows_ = 25;
};

// The title line's build word of the code while it lives.
class BuildWordOf {
 public:
  explicit BuildWordOf(const CodeHead& code) : before_(vt::BuildWord()) {
    vt::SetBuildWord(code.slowBuild ? "SLOW" : "FAST");
  }
  ~BuildWordOf() { vt::SetBuildWord(before_); }
  BuildWordOf(const BuildWordOf&) = delete;
  BuildWordOf& operator=(const BuildWordOf&) = delete;

 private:
  std::string before_;
};

}  // namespace

std::string ReplayRefusal(const CodeContent& code, const GameData& data,
                          const std::string& folder) {
  if (code.data == data.fingerprint) return {};
  return "the character code was made with other game data than the data in " +
         (folder.empty() ? std::string("the current folder") : folder);
}

void StartFromCode(const CodeHead& code, SeededSource& source, Character& ch) {
  source.setTable(code.table);
  ch.traits.player = code.table ? std::string_view(code.table->player) : std::string_view();
}

RunEnd Replay(const CodeContent& code, const GameData& data, SeededSource& source,
              RunFiling& filing, Character& ch, vt::Cells cells) {
  if (code.unfinished) throw CodeRefused(UnfinishedCodeText());
  StartFromCode(code, source, ch);
  ReplayBackend script(code.keys, false);
  vt::Console con(&script, cells);
  Dice dice(source);
  const SheetDate day = code.day;
  const BuildWordOf word(code);
  try {
    return Generate(con, dice, ch, data, filing, [day] { return day; });
  } catch (const vt::ScriptExhausted&) {
    throw CodeRefused(CodeFaultText(CodeFault::Damaged));
  }
}

std::vector<std::size_t> AnswerStarts(const CodeContent& code, const GameData& data) {
  ReplayBackend script(code.keys, true);
  vt::Console con(&script, vt::Cells::NotDrawn);
  std::vector<std::size_t> starts;
  con.recordAnswers(&starts);
  SeededSource source(code.seed);
  Dice dice(source);
  RunFiling nowhere(Outputs{}, {}, &source);  // never reached: nothing is filed
  auto ch = std::make_unique<Character>();
  StartFromCode(code, source, *ch);
  const SheetDate day = code.day;
  const BuildWordOf word(code);
  try {
    Generate(con, dice, *ch, data, nowhere, [day] { return day; });
  } catch (const AnswersDone&) {
    return starts;
  } catch (const vt::ScriptExhausted&) {
    // A run broken off ends in the middle: its answers are those given.
    if (code.unfinished) return starts;
  }
  throw CodeRefused(CodeFaultText(CodeFault::Damaged));
}

std::optional<std::size_t> AnswersHeld(const Filed& filed, const GameData& data) {
  if (filed.code.empty()) return std::nullopt;
  CodeContent code;
  if (ReadCharacterCode(filed.code, code) != CodeFault::None) return std::nullopt;
  try {
    return AnswerStarts(code, data).size();
  } catch (const CodeRefused&) {
    return std::nullopt;
  }
}

std::string AnswerWords(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " answer" : " answers");
}

TakeBackBackend::TakeBackBackend(std::span<const std::uint8_t> keys, vt::Backend& terminal)
    : keys_(keys.begin(), keys.end()), terminal_(terminal) {
  terminal_.setResizeHandler([this] { resized(); });
}

TakeBackBackend::~TakeBackBackend() { terminal_.setResizeHandler({}); }

void TakeBackBackend::present(vt::Console& con) {
  // Nothing is shown while the answers are played: the cells they change
  // stay marked, and the first look at the terminal shows them all.
  if (next_ >= keys_.size()) terminal_.present(con);
}

bool TakeBackBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  if (next_ >= keys_.size()) return terminal_.nextKey(out, block);
  const bool extended = keys_[next_] == 0 && next_ + 1 < keys_.size();
  out.push_back(keys_[next_++]);
  if (extended) out.push_back(keys_[next_++]);
  return true;
}

}  // namespace vg
