// The scripted backend: keys from a script, for the tests and the replay.
#include "console/scripted_backend.h"

namespace vt {

ScriptedBackend& ScriptedBackend::type(std::string_view text) {
  for (char c : text) byte(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedBackend& ScriptedBackend::byte(std::uint8_t b) {
  // Each byte is a step of its own, so remaining() counts the characters given to type() one by
  // one.
  steps_.push_back({Step::KeyBytes, std::string(1, static_cast<char>(b))});
  return *this;
}

ScriptedBackend& ScriptedBackend::ext(std::uint8_t scanCode, int n) {
  // The zero and the scan code share one step, so that a single nextKey() delivers the whole
  // extended key.
  while (n-- > 0)
    steps_.push_back({Step::KeyBytes, std::string{'\0', static_cast<char>(scanCode)}});
  return *this;
}

void ScriptedBackend::present(Console& con) {
  lastConsole_ = &con;
  con.takeBells();
  con.clearDirty();
}

ScriptedBackend& ScriptedBackend::bytes(std::string_view raw) {
  steps_.push_back({Step::Raw, std::string(raw)});
  return *this;
}

ScriptedBackend& ScriptedBackend::pause() {
  steps_.push_back({Step::Pause, {}});
  return *this;
}

ScriptedBackend& ScriptedBackend::resize(int columns, int rows) {
  steps_.push_back({Step::Resize, {}, columns, rows});
  return *this;
}

// Keys already decoded go first; then steps are played until one yields a key, as Raw, Pause and
// Resize steps may yield none.
bool ScriptedBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  bool waited = false;
  for (;;) {
    if (DeliverKey(decoder_, screenShown(), out)) return true;
    // moreSteps() is asked only when blocking; a mere look at an empty script returns false.
    if (steps_.empty() && !(block && moreSteps())) {
      if (block) throw ScriptExhausted();
      return false;
    }
    if (steps_.empty()) continue;
    if (block && !waited && onWait && lastConsole_) onWait(*lastConsole_);
    // onWait runs at most once a call, before the first step, however many steps the key takes.
    waited = true;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    switch (step.kind) {
      case Step::KeyBytes:
        // These are DOS bytes already and go round the decoder.
        for (char c : step.bytes) out.push_back(static_cast<std::uint8_t>(c));
        return true;
      case Step::Raw: decoder_.feed(step.bytes); break;
      case Step::Pause: decoder_.expire(); break;
      case Step::Resize:
        columns_ = step.columns;
        rows_ = step.rows;
        sized_ = true;
        resized();
        if (lastConsole_) present(*lastConsole_);
        break;
    }
  }
}

}  // namespace vt
