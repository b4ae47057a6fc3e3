// The real terminal: mirrors the screen model on an ncursesw screen and turns
// the terminal's keys into the DOS key bytes the program reads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/cp437.h"

namespace vt {

// --- pure helpers (no terminal needed) ---------------------------------------

// What a terminal can show, for the colour mapping.
struct ColourCaps {
  bool colour = true;    // false: NO_COLOR or a terminal without colours
  int colours = 8;       // the terminal's colour count (8, 16, 256 ...)
};

// How one attribute byte (background*16 + foreground, bit 7 blink) shows.
struct CellStyle {
  int fg = 7;       // curses colour number, -1 when colour is off
  int bg = 0;       // curses colour number, -1 when colour is off
  int pair = 0;     // colour pair to use (0 when colour is off)
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};
CellStyle StyleFor(std::uint8_t attr, const ColourCaps& caps);
// The number of colour pairs StyleFor uses (pairs 1..n).
int PairsNeeded(const ColourCaps& caps);
// The curses colour number of DOS colour 0..7.
int CursesColour(int dosColour);

// A terminal key as ncurses reports it: `isKeyCode` true for KEY_* codes,
// false for a character.
struct TermKey {
  bool isKeyCode = false;
  std::uint32_t value = 0;
};
// What the program sees for a key.
enum class KeyAction { Bytes, Ignore, Interrupt, Resize };
// Appends the DOS bytes of `k` to `out` (Action Bytes); Ctrl-C is Interrupt.
KeyAction TranslateKey(TermKey k, std::deque<std::uint8_t>& out);

// The scan code given to a key sequence the terminal description does not
// know; nothing acts on it.
inline constexpr std::uint8_t kUnknownScan = 0xFF;
// After a plain Escape: `next` gives the key that came in the same burst,
// or nothing when none is waiting.  Escape alone stays Escape.  Escape with
// company is one key: an Alt-key (Escape and one character) or a sequence
// the terminal description does not know (Escape, '[' or 'O', parameters,
// final character); it becomes one extended key, so that it neither clears
// a field nor types its characters.  A key that cannot belong to the burst
// (a resize, a control character) is handed back in `leftOver`.
KeyAction TranslateEscape(const std::function<std::optional<TermKey>()>& next,
                          std::deque<std::uint8_t>& out,
                          std::optional<TermKey>& leftOver);

// The Escape delay in milliseconds: ESCDELAY from the environment when it is
// a number (`envValue` may be null), otherwise a short default.
int EscapeDelay(const char* envValue);

// The text of the notice shown while the terminal is too small.
std::string SizeNotice(int needColumns, int needRows, int haveColumns,
                       int haveRows);
// The rows the terminal must have for a mode: 25 for 25, and 25 for 50 too
// (the 50-row mode shows as many rows as fit).
int RowsNeeded(int modeRows);

// --- the ncursesw backend --------------------------------------------------------

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal (stdin/stdout).  Returns null and sets `error`
  // to one line when the terminal cannot be driven.
  static std::unique_ptr<TerminalBackend> Open(std::string& error);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(Console& con) override;
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override;
  void modeChanged(Console& con) override;

  // Gives the terminal back as it was (idempotent).
  void restore();

  // Gives the terminal back from wherever it is needed (for the terminate
  // handler): the backend open at the moment, if any.
  static void RestoreOpenTerminal();

 private:
  TerminalBackend() = default;
  bool takeSignals();      // handles pending signals; true when resized
  void handleResize();
  void paintAll(Console& con);
  void paintCell(Console& con, int x, int y);
  bool sizeOk() const;
  void showNotice();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int modeRows_ = 25;
  bool fullRepaint_ = true;
  bool noticeShown_ = false;
  bool restored_ = false;
  Console* lastConsole_ = nullptr;
};

}  // namespace vt
