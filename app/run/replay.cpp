#include "app/run/replay.h"

#include "base/run_error.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {

namespace {

// The code's keys, then Enter for whatever follows the answers (the notice
// before the sheet, the sheet, the closing page).  Answers that run out
// before the run has all it asks, or that are left over, are refused.
class ReplayBackend : public vt::ScriptedBackend {
 public:
  explicit ReplayBackend(const std::vector<std::uint8_t>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0 && i + 1 < keys.size()) ext(keys[++i]);
      else byte(keys[i]);
    }
  }
  void present(vt::Console& con) override {
    console_ = &con;
    ScriptedBackend::present(con);
  }
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override {
    if (console_ != nullptr && !console_->recordingKeys() && remaining() > 0)
      throw CodeRefused(CodeFaultText(CodeFault::Damaged));
    return ScriptedBackend::nextKey(out, block);
  }

 protected:
  bool moreSteps() override {
    if (console_ == nullptr || console_->recordingKeys()) return false;
    enter();
    return true;
  }

 private:
  vt::Console* console_ = nullptr;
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

RunEnd Replay(const CodeContent& code, const GameData& data, SeededSource& source,
              RunFiling& filing, Character& ch) {
  ReplayBackend script(code.keys);
  vt::Console con(&script);
  Dice dice(source);
  const SheetDate day = code.day;
  const BuildWordOf word(code);
  try {
    return Generate(con, dice, ch, data, filing, [day] { return day; });
  } catch (const vt::ScriptExhausted&) {
    throw CodeRefused(CodeFaultText(CodeFault::Damaged));
  }
}

}  // namespace vg
