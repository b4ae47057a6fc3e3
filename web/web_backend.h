// The web page: mirrors the screen model on the page's grid of cells and
// takes the page's key events, through the page script (web/page.js).
// Built with Emscripten only; a wait for a key is an await on the page's key
// events (Asyncify), so the page never blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"

namespace vt {

class WebBackend : public Backend {
 public:
  WebBackend();

  void present(Console& con) override;
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override;
  void modeChanged(Console& con) override;
  // What the page's "Take back the last answer" does when the program
  // takes it from the page, as it would a key: `takeBack` either throws
  // (the run is left) or returns, and the wait for a key goes on.
  void onTakeBack(std::function<void()> takeBack) { takeBack_ = std::move(takeBack); }
  // Work the run needs before it goes past the screen it shows first:
  // done once, at its first wait for a key, when the page has drawn that
  // screen (keys typed meanwhile wait in the page's queue).
  void beforeFirstKey(std::function<void()> work) { beforeFirstKey_ = std::move(work); }

 private:
  KeyDecoder decoder_;
  std::function<void()> takeBack_;
  std::function<void()> beforeFirstKey_;
  std::vector<std::int32_t> batch_;  // index, Unicode character, attribute
  int modeRows_ = 25;
  bool fullRepaint_ = true;
};

}  // namespace vt
