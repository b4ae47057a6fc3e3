// A backend for tests: keys come from a script; the screen is read back from
// the Console model itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "console/console.h"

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
  ScriptedBackend& ext(std::uint8_t scanCode);  // zero byte + scan code
  ScriptedBackend& enter() { return byte(key::Enter); }
  ScriptedBackend& up(int n = 1);
  ScriptedBackend& down(int n = 1);
  ScriptedBackend& left(int n = 1);
  ScriptedBackend& right(int n = 1);
  // Before the next key the terminal takes `rows` rows (see shownRows).
  ScriptedBackend& resize(int rows);
  std::size_t remaining() const { return keys_.size(); }

  // The rows the user sees; 50 unless a test says otherwise.
  int rows = kMaxRows;
  int shownRows() const override { return rows; }

  // Called with the console each time the program waits for a key, before
  // the key is taken: lets a test look at the screen mid-run.
  std::function<void(Console&)> onWait;

  // --- Backend -----------------------------------------------------------------
  void present(Console& con) override;
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override;

  int presents() const { return presents_; }

 private:
  struct Key {
    std::uint8_t first;
    std::uint8_t second;
    bool extended;
    int resizeTo = 0;  // not a key: the terminal takes this many rows
  };
  std::deque<Key> keys_;
  Console* lastConsole_ = nullptr;
  int presents_ = 0;
};

}  // namespace vt
