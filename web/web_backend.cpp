// The web backend: the changed cells handed to the page script, and its keys
// awaited.
#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <string_view>

#include "base/code_page.h"
#include "console/browser_keys.h"

namespace {

// The page's side (web/page.js); every call is cheap and returns at once,
// except the waits, which Asyncify turns into awaits.
EM_JS(void, vortel_paint, (const std::int32_t* cells, int count), {
  const page = globalThis.VortelPage;
  const base = cells >> 2;
  for (let i = 0; i < count; ++i)
    page.setCell(HEAP32[base + 3 * i], HEAP32[base + 3 * i + 1], HEAP32[base + 3 * i + 2]);
  page.painted(count);
});
EM_JS(void, vortel_rows, (int rows), { globalThis.VortelPage.setRows(rows); });
EM_JS(void, vortel_state,
      (int column, int row, int screens, int left, int right, int top, int bottom, int bar,
       int answers), {
  globalThis.VortelPage.setState(column, row, screens, left, right, top, bottom, bar, answers);
});
EM_JS(void, vortel_bell, (), { globalThis.VortelPage.bell(); });
// A key's string into `buf`: its length, -1 when none is waiting, -3 for
// the page's "Take back the last answer".
EM_JS(int, vortel_take_key, (char* buf, int cap), {
  const k = globalThis.VortelPage.takeKey();
  if (k === null) return -1;
  if (k === globalThis.VortelPage.TAKE_BACK) return -3;
  return stringToUTF8(k, buf, cap);
});
EM_ASYNC_JS(int, vortel_wait_key, (char* buf, int cap), {
  const k = await globalThis.VortelPage.nextKey();
  if (k === globalThis.VortelPage.TAKE_BACK) return -3;
  return stringToUTF8(k, buf, cap);
});
// Until the page has drawn what it was given.
EM_ASYNC_JS(void, vortel_page_drawn, (), { await globalThis.VortelPage.drawn(); });
EM_JS(int, vortel_save_pending, (), { return Module.savePending() ? 1 : 0; });
EM_ASYNC_JS(void, vortel_settle_saves, (), { await Module.settleSaves(); });

constexpr int kKeyBuffer = 64;
constexpr int kNoKey = -1;
constexpr int kTakeBack = -3;

}  // namespace

namespace vt {

WebBackend::WebBackend() : decoder_(BrowserKeyStrings()) {}

void WebBackend::present(Console& con) {
  // A page filed by the program is in the browser's storage before the
  // program says so on the next screen.
  if (vortel_save_pending()) vortel_settle_saves();
  batch_.clear();
  for (int y = 1; y <= modeRows_; ++y)
    for (int x = 1; x <= TextInfo::visibleX; ++x) {
      if (!fullRepaint_ && !con.isDirty(x, y)) continue;
      const Cell& c = con.cell(x, y);
      batch_.push_back((y - 1) * TextInfo::visibleX + (x - 1));
      batch_.push_back(static_cast<std::int32_t>(Cp437ToUnicode(c.ch)));
      batch_.push_back(c.attr);
    }
  fullRepaint_ = false;
  con.clearDirty();
  if (!batch_.empty()) vortel_paint(batch_.data(), static_cast<int>(batch_.size() / 3));
  // The cursor, the count of new screens, the menu the key wait is at and
  // the answers given (what there is to take back).
  const BarMenu& menu = con.barMenu();
  vortel_state(con.cursorColumn(), con.cursorRow(), con.screensCleared(), menu.left, menu.right,
               menu.top, menu.bottom, menu.bar, static_cast<int>(con.answersRecorded()));
  // A burst of bells sounds as one.
  if (con.takeBells() > 0) vortel_bell();
}

void WebBackend::modeChanged(Console& con) {
  modeRows_ = con.rows();
  fullRepaint_ = true;
  vortel_rows(modeRows_);
}

bool WebBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  if (block && beforeFirstKey_) {
    const std::function<void()> work = std::move(beforeFirstKey_);
    beforeFirstKey_ = nullptr;
    vortel_page_drawn();
    work();
  }
  char buf[kKeyBuffer];
  for (;;) {
    if (DeliverKey(decoder_, true, out)) return true;
    int n = vortel_take_key(buf, kKeyBuffer);
    if (n == kNoKey) {
      if (!block) return false;
      n = vortel_wait_key(buf, kKeyBuffer);
    }
    if (n == kTakeBack) {
      if (takeBack_) takeBack_();
      continue;
    }
    // Each key event brings its whole key string: nothing more is coming.
    decoder_.feed(BrowserKeyBytes(std::string_view(buf, static_cast<std::size_t>(n))));
    if (decoder_.waiting()) decoder_.expire();
  }
}

}  // namespace vt
