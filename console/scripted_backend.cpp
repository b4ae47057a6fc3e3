#include "console/scripted_backend.h"

namespace vt {

ScriptedBackend& ScriptedBackend::type(std::string_view text) {
  for (char c : text) byte(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedBackend& ScriptedBackend::byte(std::uint8_t b) {
  keys_.push_back({b, 0, false});
  return *this;
}

ScriptedBackend& ScriptedBackend::ext(std::uint8_t scanCode) {
  keys_.push_back({0, scanCode, true});
  return *this;
}

ScriptedBackend& ScriptedBackend::resize(int newRows) {
  keys_.push_back({0, 0, false, newRows});
  return *this;
}

ScriptedBackend& ScriptedBackend::up(int n) {
  while (n-- > 0) ext(scan::Up);
  return *this;
}
ScriptedBackend& ScriptedBackend::down(int n) {
  while (n-- > 0) ext(scan::Down);
  return *this;
}
ScriptedBackend& ScriptedBackend::left(int n) {
  while (n-- > 0) ext(scan::Left);
  return *this;
}
ScriptedBackend& ScriptedBackend::right(int n) {
  while (n-- > 0) ext(scan::Right);
  return *this;
}

void ScriptedBackend::present(Console& con) {
  ++presents_;
  lastConsole_ = &con;
  con.takeBells();
  con.clearDirty();
}

bool ScriptedBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  while (!keys_.empty() && keys_.front().resizeTo > 0) {
    rows = keys_.front().resizeTo;
    keys_.pop_front();
    resized();
    if (lastConsole_) present(*lastConsole_);
  }
  if (keys_.empty()) {
    if (block) throw ScriptExhausted();
    return false;
  }
  if (block && onWait && lastConsole_) onWait(*lastConsole_);
  Key k = keys_.front();
  keys_.pop_front();
  out.push_back(k.first);
  if (k.extended) out.push_back(k.second);
  return true;
}

}  // namespace vt
