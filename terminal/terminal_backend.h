// The real terminal: mirrors the screen model on an ncursesw screen and turns
// the terminal's keys into the DOS key bytes the program reads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

#include "base/code_page.h"
#include "console/console.h"
#include "console/key_decoder.h"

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

// The key strings of the terminal, from the terminal description's
// capabilities (`lookup` gives a capability's string, or null).
std::vector<KeyString> TerminalKeyStrings(
    const std::function<const char*(const char* capability)>& lookup);

// The Escape delay in milliseconds: ESCDELAY from the environment when it is
// a number (`envValue` may be null), otherwise a short default.
int EscapeDelay(const char* envValue);

// The text of the notice shown while the terminal is too small.
std::string SizeNotice(int needColumns, int needRows, int haveColumns,
                       int haveRows);
// The signals that end a run with the terminal given back and 128 + the
// signal's number as exit status: every catchable one whose default ends
// the process, apart from the faults.
std::vector<int> StopSignals();
// The faults: the terminal is given back, then the signal has its way.
std::vector<int> FaultSignals();

// The program's handlers of the stop signals, the faults, SIGWINCH and
// SIGXFSZ (a write past the file size limit then fails with EFBIG instead of
// ending the process), for as long as the object lives; then the handlers
// that were there before.  None restarts a system call: a signal ends any
// wait.
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;
  // Puts back the handler `sig` had before (for a fault handler).
  void giveBack(int sig) const;

 private:
  struct Saved {
    int signal;
    struct sigaction action;
  };
  std::vector<Saved> saved_;
};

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
  int shownRows() const override;

  // Gives the terminal back as it was (idempotent).
  void restore();

  // Gives the terminal back from wherever it is needed (for the terminate
  // handler): the backend open at the moment, if any.
  static void RestoreOpenTerminal();

 private:
  TerminalBackend() = default;
  enum class Input { Nothing, TimedOut, Bytes, Signal };
  bool takeSignals();      // handles pending signals; true when resized
  Input waitForInput(bool block);
  void readInput();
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
