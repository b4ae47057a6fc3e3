// A backend for tests: keys come from a script; the screen is read back from
// the Console model itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"

namespace vt {

// Thrown when a scripted run asks for a key after the script has run out.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend() = default;

  // --- building the script -------------------------------------------------
  ScriptedBackend& type(std::string_view text);  // plain bytes
  ScriptedBackend& byte(std::uint8_t b);
  ScriptedBackend& ext(std::uint8_t scanCode, int n = 1);  // n times zero byte + scan code
  ScriptedBackend& enter() { return byte(key::Enter); }
  ScriptedBackend& up(int n = 1) { return ext(scan::Up, n); }
  ScriptedBackend& down(int n = 1) { return ext(scan::Down, n); }
  ScriptedBackend& left(int n = 1) { return ext(scan::Left, n); }
  ScriptedBackend& right(int n = 1) { return ext(scan::Right, n); }
  // What a terminal sends, as it would arrive: `raw` is one read of bytes,
  // decoded with the key strings given to setKeyStrings.
  ScriptedBackend& bytes(std::string_view raw);
  // The time for the rest of an escape sequence runs out.
  ScriptedBackend& pause();
  // The terminal takes a new size; while it is too small for the screen,
  // keys do nothing (Ctrl-C aside).
  ScriptedBackend& resize(int columns, int rows);
  std::size_t remaining() const { return steps_.size(); }

  // The key strings the decoder of bytes() knows.
  void setKeyStrings(std::vector<KeyString> table) { decoder_ = KeyDecoder(std::move(table)); }
  // True while the terminal's size shows the screen.
  bool screenShown() const { return ScreenFits(columns_, rows_, modeRows_); }

  // Called with the console each time the program waits for a key, before
  // the key is taken: lets a test look at the screen mid-run.
  std::function<void(Console&)> onWait;

  // --- Backend -----------------------------------------------------------------
  void present(Console& con) override;
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override;
  void modeChanged(Console& con) override { modeRows_ = con.rows(); }
  // The rows the user sees: the whole mode, unless the test gave the
  // terminal its size (setSize, resize).
  int shownRows() const override { return sized_ ? std::min(rows_, modeRows_) : modeRows_; }
  // The terminal's size from now on, without a resize being seen.
  void setSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    sized_ = true;
  }
  int rows() const { return sized_ ? rows_ : modeRows_; }

 protected:
  // Called when the program waits for a key and the script has run out; a
  // backend that makes its script as it goes adds steps here.  False: the
  // script is over (ScriptExhausted).
  virtual bool moreSteps() { return false; }

 private:
  struct Step {
    enum Kind { KeyBytes, Raw, Pause, Resize } kind;
    std::string bytes;  // KeyBytes: DOS bytes; Raw: terminal bytes
    int columns = 0, rows = 0;
  };
  std::deque<Step> steps_;
  KeyDecoder decoder_;
  int columns_ = TextInfo::visibleX, rows_ = 25, modeRows_ = 25;
  bool sized_ = false;
  Console* lastConsole_ = nullptr;
};

}  // namespace vt
