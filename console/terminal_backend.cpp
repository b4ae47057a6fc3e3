/*
 * Runs the program's screen and keyboard on a curses terminal. Open sets up a signal pipe, curses
 * and the colour pairs. present() copies changed cells from the Console to curses, or shows a
 * notice while the window is too small; nextKey() sleeps on the terminal and the pipe and turns
 * curses keys into DOS bytes. The signal handler only writes to the pipe: takeSignals(), called by
 * both, turns stop signals into Interrupted and size changes into a full repaint. Once restore()
 * has run, present() draws nothing and nextKey() throws.
 */
#include "console/terminal_backend.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// Both macros have to stand before <curses.h>, which looks at them when it declares the
// wide-character calls used below, such as wget_wch and setcchar.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string_view>

#include "console/run_error.h"

namespace vt {

// --- colours -----------------------------------------------------------------------

int CursesColour(int dosColour) {
  // DOS order: black blue green cyan red magenta brown grey.
  static constexpr int kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                  COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                  COLOR_YELLOW, COLOR_WHITE};
  // The mask drops the brightness bit: 9 (light blue) and 1 (blue) both give COLOR_BLUE, and
  // StyleFor adds the brightness.
  return kMap[dosColour & 7];
}

int PairsNeeded(const ColourCaps& caps) {
  if (!caps.colour) return 0;
  // Eight backgrounds with 16 foregrounds make 128 pairs; with 8 foregrounds they make 64, and
  // bold stands for brightness.
  return caps.colours >= 16 ? 128 : 64;
}

CellStyle StyleFor(std::uint8_t attr, const ColourCaps& caps) {
  CellStyle s;
  const int fg = attr & 0x0F;
  // The background has three bits only, because the top bit is blink: 0x1F is background 1,
  // foreground 15.
  const int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  if (!caps.colour) {
    s.fg = -1;
    s.bg = -1;
    s.pair = 0;
    // Without colour a background other than black shows as reverse, which keeps the menu bar
    // (0x1F) visible.
    s.reverse = bg != 0;
    return s;
  }
  s.bg = CursesColour(bg);
  if (caps.colours >= 16) {
    s.fg = CursesColour(fg) + ((fg & 8) ? 8 : 0);
    // The 1 added keeps pair 0 free: 0x1F gives 1 * 16 + 15 + 1 = 32.
    s.pair = bg * 16 + fg + 1;
  } else {
    s.fg = CursesColour(fg);
    s.bold = (fg & 8) != 0;
    // Bright and dark foregrounds share a pair here: 0x1F and 0x17 both give 1 * 8 + 7 + 1 = 16
    // and differ in bold.
    s.pair = bg * 8 + (fg & 7) + 1;
  }
  return s;
}

// --- keys ---------------------------------------------------------------------------

KeyAction TranslateKey(TermKey k, std::deque<std::uint8_t>& out) {
  if (k.isKeyCode) {
    auto ext = [&out](std::uint8_t code) {
      out.push_back(0);
      out.push_back(code);
      return KeyAction::Bytes;
    };
    const int c = static_cast<int>(k.value);
    // Both code ranges are consecutive, so F3 becomes scan::F1 + 2. F11 and above reach the
    // default case and are ignored.
    if (c >= KEY_F(1) && c <= KEY_F(10))
      return ext(static_cast<std::uint8_t>(scan::F1 + (c - KEY_F(1))));
    switch (c) {
      case KEY_UP: return ext(scan::Up);
      case KEY_DOWN: return ext(scan::Down);
      case KEY_LEFT: return ext(scan::Left);
      case KEY_RIGHT: return ext(scan::Right);
      case KEY_HOME: case KEY_A1: case KEY_FIND: return ext(scan::Home);
      case KEY_END: case KEY_C1: case KEY_SELECT: return ext(scan::End);
      case KEY_PPAGE: case KEY_A3: return ext(scan::PgUp);
      case KEY_NPAGE: case KEY_C3: return ext(scan::PgDn);
      case KEY_IC: return ext(scan::Insert);
      case KEY_DC: return ext(scan::Delete);
      case KEY_BACKSPACE:
        out.push_back(key::Backspace);
        return KeyAction::Bytes;
      case KEY_ENTER:
        out.push_back(key::Enter);
        return KeyAction::Bytes;
      case KEY_RESIZE: return KeyAction::Resize;
      default: return KeyAction::Ignore;
    }
  }
  const std::uint32_t c = k.value;
  if (c == 3) return KeyAction::Interrupt;  // Ctrl-C, the break key
  if (c == 0) return KeyAction::Ignore;     // would read as an extended key
  if (c == 127) {
    out.push_back(key::Backspace);
    return KeyAction::Bytes;
  }
  // A line feed counts as Enter too; nonl() in Open keeps curses from turning the Enter key's
  // carriage return into one.
  if (c == '\n') {
    out.push_back(key::Enter);
    return KeyAction::Bytes;
  }
  if (c < 0x80) {
    out.push_back(static_cast<std::uint8_t>(c));
    return KeyAction::Bytes;
  }
  // A negative result means the character has no place in code page 437, and the key is dropped.
  int b = UnicodeToCp437(static_cast<char32_t>(c));
  if (b < 0) return KeyAction::Ignore;
  out.push_back(static_cast<std::uint8_t>(b));
  return KeyAction::Bytes;
}

namespace {

// The scan code of Alt with a letter or a digit, kUnknownScan for others.
std::uint8_t AltScan(std::uint32_t c) {
  // The letters stand in keyboard order because scan codes run along a row: 's' is at position 1
  // of the second row, so 30 + 1 = 31.
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl",
                                              "zxcvbnm"};
  static constexpr std::uint8_t first[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (int r = 0; r < 3; ++r) {
    // The cast keeps only the low byte, so U+0161 would be found as 'a'; the c < 0x80 test below
    // rejects it.
    auto at = rows[r].find(static_cast<char>(c));
    if (c < 0x80 && at != std::string_view::npos)
      return static_cast<std::uint8_t>(first[r] + at);
  }
  // Digits run on from 120 in keyboard order, so 9 gives 128 and 0, which comes after it, 129.
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  return kUnknownScan;
}

}  // namespace

// Called when Escape has been read; `next` gives the keys that are already waiting, or nothing. It
// ends with either a plain Escape or one extended key in `out`. A key read one too far comes back
// in `leftOver`, and the caller has to return it to curses or it is lost.
KeyAction TranslateEscape(const std::function<std::optional<TermKey>()>& next,
                          std::deque<std::uint8_t>& out,
                          std::optional<TermKey>& leftOver) {
  auto extended = [&out](std::uint8_t code) {
    out.push_back(0);
    out.push_back(code);
    return KeyAction::Bytes;
  };
  // Keys that end the burst without being part of it.
  auto foreign = [](const TermKey& k) {
    return (k.isKeyCode && k.value == static_cast<std::uint32_t>(KEY_RESIZE)) ||
           (!k.isKeyCode && (k.value < 0x20 || k.value == 0x7F));
  };
  std::optional<TermKey> k = next();
  // Escape followed by Enter is two keys: Escape is delivered now and Enter goes back through
  // `leftOver`.
  if (!k || foreign(*k)) {
    leftOver = k;
    out.push_back(key::Escape);
    return KeyAction::Bytes;
  }
  if (k->isKeyCode) return extended(kUnknownScan);  // Alt with a known key
  if (k->value != '[' && k->value != 'O') return extended(AltScan(k->value));
  const bool csi = k->value == '[';
  // True only for the character right after the opening "[", so that a second "[" does not end the
  // sequence and "[[A" is swallowed up to the A.
  bool first = true;
  for (;;) {
    std::optional<TermKey> f = next();
    if (!f) break;  // Alt-[ or Alt-O on its own
    if (f->isKeyCode || f->value < 0x20 || f->value > 0x7E) {
      leftOver = f;
      break;
    }
    // A sequence after "[" ends at its first character from 0x40 up: in "[1;5P" the 1, the
    // semicolon and the 5 are passed over and P ends it. Reading to the end keeps the rest from
    // being typed as text.
    const std::uint32_t c = f->value;
    // SS3 keys are one character; the Linux console's F1..F5 are "[[" and
    // one letter.
    if (!csi || (c >= 0x40 && !(first && c == '['))) break;
    first = false;
  }
  return extended(kUnknownScan);
}

int EscapeDelay(const char* envValue) {
  constexpr int kDefault = 25;
  if (envValue == nullptr || *envValue == '\0') return kDefault;
  char* end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so an old error would
  // look like a bad value.
  errno = 0;
  long v = std::strtol(envValue, &end, 10);
  // Text after the number, as in "25ms", a negative number or one above 60000 gives the default; 0
  // is accepted.
  if (errno != 0 || *end != '\0' || v < 0 || v > 60000) return kDefault;
  return static_cast<int>(v);
}

std::string SizeNotice(int needColumns, int needRows, int haveColumns,
                       int haveRows) {
  return "The terminal is too small: vortelgen needs at least " +
         std::to_string(needColumns) + " columns and " +
         std::to_string(needRows) + " rows, this one has " +
         std::to_string(haveColumns) + " columns and " +
         std::to_string(haveRows) +
         " rows. Please make the window larger; the program goes on as soon "
         "as it fits.";
}

// A mode of more than 25 rows still runs in a window of 25: a 50-row mode in 30 rows is shown in
// part, as paintCell skips what lies outside.
int RowsNeeded(int modeRows) { return modeRows >= 25 ? 25 : modeRows; }

// --- the backend ------------------------------------------------------------------------

namespace {

// Made by the first Open and kept open after restore(), so a later Open uses the same pipe.
int signalPipe[2] = {-1, -1};
// Not an owner: set when Open can no longer fail and cleared by restore().
TerminalBackend* openBackend = nullptr;

// Impl::old holds the earlier handlers in this order; its size has to grow with this list.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

extern "C" void OnSignal(int sig) {
  // The handler may interrupt code that is about to read errno, and write() can change it.
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  if (signalPipe[1] >= 0) {
    ssize_t r = ::write(signalPipe[1], &b, 1);
    (void)r;
  }
  errno = saved;
}

// The answer depends on the setlocale() call at the start of Open; before it the C locale would be
// seen.
bool Utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 ||
                           std::strcmp(cs, "utf8") == 0);
}

}  // namespace

struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  ColourCaps caps;
  bool eightColourPairs = false;  // pair numbers shifted, see Open
  // -1 is neither hidden nor shown, so the first present() always calls curs_set.
  int cursorShown = -1;
  struct sigaction old[4] = {};
};

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& error) {
  std::setlocale(LC_ALL, "");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "vortelgen: cannot drive the terminal: TERM is not set";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "vortelgen: standard input and output must be a terminal";
    return nullptr;
  }
  std::unique_ptr<TerminalBackend> b(new TerminalBackend());
  b->impl_ = std::make_unique<Impl>();
  Impl& m = *b->impl_;

  // Signals first, so that ncurses keeps its hands off them; each one only
  // writes its number into a pipe that the key wait watches.
  if (signalPipe[0] < 0) {
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and takeSignals() can
    // read until it is empty.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("vortelgen: cannot create a pipe: ") +
              std::strerror(errno);
      return nullptr;
    }
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(kSignals[i], &sa, &m.old[i]);
  }

  // Kept for the failure below that drops the screen without endwin(): the line modes are then put
  // back from here.
  struct termios modesBefore {};
  const bool haveModes = tcgetattr(STDIN_FILENO, &modesBefore) == 0;
  m.screen = newterm(nullptr, stdout, stdin);
  if (m.screen == nullptr) {
    // With no screen the destructor's restore() returns at once, so the signal handlers have to be
    // put back here.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], &m.old[i], nullptr);
    error = std::string("vortelgen: cannot drive the terminal of type \"") +
            term + "\" (unknown to the terminal database)";
    return nullptr;
  }
  // Every screen is drawn by moving the cursor about; a terminal that can
  // only print one line after the other cannot show them.
  char* move = tigetstr(const_cast<char*>("cup"));
  // tigetstr returns null for a capability the terminal lacks and -1 for a name that is not a
  // string capability.
  if (move == nullptr || move == reinterpret_cast<char*>(-1)) {
    delscreen(m.screen);
    m.screen = nullptr;
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &modesBefore);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], &m.old[i], nullptr);
    error = std::string("vortelgen: cannot drive the terminal of type \"") +
            term + "\" (it cannot move the cursor)";
    return nullptr;
  }
  openBackend = b.get();
  set_term(m.screen);
  // In raw mode Ctrl-C arrives as byte 3, which TranslateKey turns into Interrupt, and raises no
  // SIGINT.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // wget_wch returns ERR at once when no key is there; the waiting is left to poll() in nextKey,
  // which can watch the signal pipe as well.
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(EscapeDelay(std::getenv("ESCDELAY")));

  m.utf8 = Utf8Locale();
  const char* noColour = std::getenv("NO_COLOR");
  const bool colourWanted = noColour == nullptr || *noColour == '\0';
  m.caps.colour = false;
  if (colourWanted && has_colors() && start_color() == OK) {
    m.caps.colour = true;
    m.caps.colours = COLORS;
    // 128 pairs plus the unused pair 0 need 129, so a terminal with fewer falls back to 8 colours
    // and bold.
    if (COLORS >= 16 && COLOR_PAIRS <= 128) m.caps.colours = 8;
    const int pairs = PairsNeeded(m.caps);
    if (COLOR_PAIRS > pairs) {
      // Pair 0 is never drawn with; leaving it at the terminal's own
      // colours makes the reset at the end of each update shorter.
      m.eightColourPairs = false;
      use_default_colors();
    } else if (COLOR_PAIRS >= pairs) {
      // Exactly 64 pairs: light grey on black becomes the default pair 0.
      m.eightColourPairs = true;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
      m.caps.colour = false;
    }
  }
  if (m.caps.colour) {
    // Attributes from 128 up differ only in blink, which is no part of a pair.
    for (int a = 0; a < 128; ++a) {
      CellStyle s = StyleFor(static_cast<std::uint8_t>(a), m.caps);
      int pair = s.pair;
      // Moves light grey on black to pair 0: attribute 0x07 has pair 8, and (8 - 1 + 64 - 7) % 64
      // = 0. paintCell has to apply the same shift, or cells take another pair's colours.
      if (m.eightColourPairs) pair = (pair - 1 + 64 - 7) % 64;
      // Pair 0 cannot be set by init_pair; its colours come from the default-colour calls above.
      if (pair > 0) init_pair(static_cast<short>(pair), static_cast<short>(s.fg),
                              static_cast<short>(s.bg));
    }
  }
  erase();
  return b;
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (restored_ || !impl_ || impl_->screen == nullptr) return;
  // Set before the work is done, so a second call, from the destructor for one, does nothing.
  restored_ = true;
  set_term(impl_->screen);
  // present() may have hidden the cursor, and it has to be visible again before curses lets go of
  // the terminal.
  curs_set(1);
  endwin();
  delscreen(impl_->screen);
  impl_->screen = nullptr;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &impl_->old[i], nullptr);
  std::fflush(stdout);
  if (openBackend == this) openBackend = nullptr;
}

void TerminalBackend::RestoreOpenTerminal() {
  if (openBackend != nullptr) openBackend->restore();
}

// Empties the pipe in one go: any number of size changes becomes one resize, and the first stop
// signal decides the exit code, 128 plus its number (SIGTERM, 15, gives 143).
bool TerminalBackend::takeSignals() {
  bool resized = false;
  int stop = 0;
  unsigned char buf[64];
  for (;;) {
    ssize_t n = ::read(signalPipe[0], buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == SIGWINCH)
        resized = true;
      else if (stop == 0)
        stop = 128 + buf[i];
    }
  }
  if (stop != 0) throw Interrupted(stop);
  if (resized) handleResize();
  return resized;
}

void TerminalBackend::handleResize() {
  struct winsize ws {};
  // resizeterm queues a KEY_RESIZE of its own; calling it again for that key
  // when the size has not changed would queue another, for ever.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      ws.ws_col > 0 && (ws.ws_row != LINES || ws.ws_col != COLS))
    resizeterm(ws.ws_row, ws.ws_col);
  // Set even when the size is unchanged, since the window may have been altered on the way;
  // clearok then makes the next refresh redraw every position.
  fullRepaint_ = true;
  noticeShown_ = false;
  clearok(curscr, TRUE);
}

bool TerminalBackend::sizeOk() const {
  return COLS >= kColumns && LINES >= RowsNeeded(modeRows_);
}

void TerminalBackend::showNotice() {
  attrset(A_NORMAL);
  erase();
  const std::string text = SizeNotice(kColumns, RowsNeeded(modeRows_), COLS, LINES);
  const int width = std::max(COLS, 1);
  // Word-wrap the notice into the space there is.
  int row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < LINES) {
    std::size_t len = std::min<std::size_t>(width, text.size() - pos);
    if (pos + len < text.size()) {
      // The search includes the character just past the line, so a last word that fits exactly
      // stays: at width 12 "The terminal" is kept whole, at width 10 only "The". A word wider than
      // the window is cut at the edge.
      std::size_t cut = text.rfind(' ', pos + len);
      if (cut != std::string::npos && cut > pos) len = cut - pos;
    }
    mvaddnstr(row, 0, text.c_str() + pos, static_cast<int>(len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    ++row;
  }
  noticeShown_ = true;
}

void TerminalBackend::paintCell(Console& con, int x, int y) {
  // Console cells count from 1 and curses from 0, so x == COLS is the last column that can be
  // drawn.
  if (x > COLS || y > LINES) return;
  const Cell& c = con.cell(x, y);
  const CellStyle s = StyleFor(c.attr, impl_->caps);
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.reverse) a |= A_REVERSE;
  if (s.blink) a |= A_BLINK;
  int pair = s.pair;
  if (impl_->eightColourPairs && pair > 0) pair = (pair - 1 + 64 - 7) % 64;
  // setcchar takes a string, so the second element has to stay zero to end it.
  wchar_t wc[2] = {0, 0};
  if (impl_->utf8)
    wc[0] = static_cast<wchar_t>(Cp437ToUnicode(c.ch));
  else
    wc[0] = static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(c.ch)));
  cchar_t cc;
  setcchar(&cc, wc, a, static_cast<short>(pair), nullptr);
  mvadd_wch(y - 1, x - 1, &cc);
}

void TerminalBackend::paintAll(Console& con) {
  attrset(A_NORMAL);
  erase();
  for (int y = 1; y <= modeRows_; ++y)
    for (int x = 1; x <= kColumns; ++x) paintCell(con, x, y);
}

void TerminalBackend::present(Console& con) {
  lastConsole_ = &con;
  if (restored_) return;
  // Comes before the size test, so that a resize waiting in the pipe counts for this update. It
  // may throw Interrupted.
  takeSignals();
  const int bells = std::min(con.takeBells(), 3);
  if (!sizeOk()) {
    if (!noticeShown_) showNotice();
    // The dirty marks are dropped while the notice stands, so only a full repaint can bring the
    // screen back.
    fullRepaint_ = true;
    con.clearDirty();
    for (int i = 0; i < bells; ++i) beep();
    curs_set(0);
    impl_->cursorShown = 0;
    refresh();
    return;
  }
  if (fullRepaint_) {
    paintAll(con);
    fullRepaint_ = false;
    noticeShown_ = false;
  } else if (con.anyDirty()) {
    for (int y = 1; y <= modeRows_; ++y)
      for (int x = 1; x <= kColumns; ++x)
        if (con.isDirty(x, y)) paintCell(con, x, y);
  }
  con.clearDirty();
  const int cx = con.cursorColumn(), cy = con.cursorRow();
  // A cursor outside the window, or below the last row of the mode, is hidden and not moved.
  const int show = (cx <= COLS && cy <= LINES && cy <= modeRows_) ? 1 : 0;
  if (show) move(cy - 1, cx - 1);
  if (show != impl_->cursorShown) {
    curs_set(show);
    impl_->cursorShown = show;
  }
  for (int i = 0; i < bells; ++i) beep();
  refresh();
}

void TerminalBackend::modeChanged(Console& con) {
  lastConsole_ = &con;
  // Draws nothing itself: the next present() checks the window against the new row count and
  // repaints it all.
  modeRows_ = con.rows();
  fullRepaint_ = true;
  noticeShown_ = false;
}

bool TerminalBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  if (restored_) throw Interrupted(130);
  // True when poll() has just reported input and no key has been read since.
  bool sawReadable = false;
  for (;;) {
    if (takeSignals() && lastConsole_) present(*lastConsole_);
    wint_t wc = 0;
    // curses is asked before poll(): keys it has buffered, or that were pushed back below, are not
    // visible to poll() and would wait for the next key press.
    const int r = wget_wch(stdscr, &wc);
    if (r != ERR) {
      sawReadable = false;
      TermKey k{r == KEY_CODE_YES, static_cast<std::uint32_t>(wc)};
      KeyAction action;
      if (!k.isKeyCode && k.value == key::Escape) {
        // Whatever came with the Escape is waiting already.
        std::optional<TermKey> leftOver;
        action = TranslateEscape(
            []() -> std::optional<TermKey> {
              wint_t w = 0;
              const int got = wget_wch(stdscr, &w);
              if (got == ERR) return std::nullopt;
              return TermKey{got == KEY_CODE_YES, static_cast<std::uint32_t>(w)};
            },
            out, leftOver);
        // Pushed back, the key is the next one wget_wch returns; key codes and characters need
        // different calls.
        if (leftOver) {
          if (leftOver->isKeyCode)
            ungetch(static_cast<int>(leftOver->value));
          else
            unget_wch(static_cast<wchar_t>(leftOver->value));
        }
      } else {
        action = TranslateKey(k, out);
      }
      switch (action) {
        case KeyAction::Bytes: return true;
        case KeyAction::Interrupt: throw Interrupted(130);
        case KeyAction::Resize:
          handleResize();
          if (lastConsole_) present(*lastConsole_);
          continue;
        case KeyAction::Ignore: continue;
      }
    }
    if (sawReadable) {
      // The input said it was readable but held nothing: end of input.
      int avail = 0;
      // Bytes that are there but make no key yet are waited on again. None at all means the input
      // has ended, reported as 129, the code a SIGHUP gives.
      if (ioctl(STDIN_FILENO, FIONREAD, &avail) != 0 || avail == 0)
        throw Interrupted(129);
    }
    if (!block) return false;
    // Sleep in the kernel until a key or a signal arrives.
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    // Waits without limit. A signal that arrives just before the call is not missed, because its
    // byte in the pipe makes poll() return at once.
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Interrupted(129);
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // After a hang-up, input that is still unread is taken first; the run ends when there is
      // none.
      if (!(fds[0].revents & POLLIN)) throw Interrupted(129);
    }
    if (fds[0].revents & POLLIN) sawReadable = true;
  }
}

}  // namespace vt
