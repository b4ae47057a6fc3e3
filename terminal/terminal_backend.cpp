// The ncursesw terminal: the cells mirrored as they change, the keys by
// terminfo's key strings, the colours, the resizes and the signals.
#include "terminal/terminal_backend.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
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
#include <optional>
#include <string_view>
#include <vector>

#include "base/program.h"
#include "base/run_error.h"
#include "console/key_decoder.h"

namespace vt {

// --- colours -----------------------------------------------------------------------

int CursesColour(int dosColour) {
  // DOS order: black blue green cyan red magenta brown grey.
  static constexpr int kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                  COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                  COLOR_YELLOW, COLOR_WHITE};
  return kMap[dosColour & 7];
}

int PairsNeeded(const ColourCaps& caps) {
  if (!caps.colour) return 0;
  return caps.colours >= 16 ? 128 : 64;
}

CellStyle StyleFor(std::uint8_t attr, const ColourCaps& caps) {
  CellStyle s;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  if (!caps.colour) {
    s.fg = -1;
    s.bg = -1;
    s.pair = 0;
    s.reverse = bg != 0;
    return s;
  }
  s.bg = CursesColour(bg);
  if (caps.colours >= 16) {
    s.fg = CursesColour(fg) + ((fg & 8) ? 8 : 0);
    s.pair = bg * 16 + fg + 1;
  } else {
    s.fg = CursesColour(fg);
    s.bold = (fg & 8) != 0;
    s.pair = bg * 8 + (fg & 7) + 1;
  }
  return s;
}

// --- keys ---------------------------------------------------------------------------

std::vector<KeyString> TerminalKeyStrings(
    const std::function<const char*(const char* capability)>& lookup) {
  // The terminal description's names of the keys the program knows, and
  // of keys it does not use (they are read whole, so that they type nothing).
  static constexpr struct {
    const char* capability;
    Key key;
  } kKnown[] = {
      {"kcuu1", keys::Up},        {"kcud1", keys::Down},     {"kcub1", keys::Left},
      {"kcuf1", keys::Right},     {"khome", keys::Home},     {"ka1", keys::Home},
      {"kfnd", keys::Home},       {"kend", keys::End},       {"kc1", keys::End},
      {"kslt", keys::End},        {"kpp", keys::PgUp},       {"ka3", keys::PgUp},
      {"knp", keys::PgDn},        {"kc3", keys::PgDn},       {"kich1", keys::Insert},
      {"kdch1", keys::Delete},    {"kbs", keys::Backspace},  {"kent", keys::Enter},
      {"kb2", keys::Unknown},     {"kcbt", keys::Unknown},   {"kLFT", keys::Unknown},
      {"kRIT", keys::Unknown},    {"kHOM", keys::Unknown},   {"kEND", keys::Unknown},
      {"kDC", keys::Unknown},     {"kIC", keys::Unknown},    {"kNXT", keys::Unknown},
      {"kPRV", keys::Unknown},    {"kri", keys::Unknown},    {"kind", keys::Unknown},
  };
  std::vector<KeyString> table;
  auto add = [&](const char* capability, Key key) {
    const char* s = lookup(capability);
    if (s != nullptr && *s != '\0') table.push_back({s, key});
  };
  for (const auto& k : kKnown) add(k.capability, k.key);
  for (int n = 1; n <= 63; ++n) {
    const std::string name = "kf" + std::to_string(n);
    add(name.c_str(), n <= 10 ? keys::F(n) : keys::Unknown);
  }
  return table;
}

int EscapeDelay(const char* envValue) {
  constexpr int kDefault = 25;
  if (envValue == nullptr || *envValue == '\0') return kDefault;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(envValue, &end, 10);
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

// --- signals -------------------------------------------------------------------------

namespace {

int signalPipe[2] = {-1, -1};
TerminalBackend* openBackend = nullptr;

// What puts the terminal back as the shell had it, for a handler that cannot
// call ncurses: the modes, and the strings that leave the full-screen mode.
struct termios shellModes {};
bool haveShellModes = false;
char screenReset[256] = {};
std::size_t screenResetLength = 0;

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  if (signalPipe[1] >= 0) {
    ssize_t r = ::write(signalPipe[1], &b, 1);
    (void)r;
  }
  errno = saved;
}

SignalHandlers* installedHandlers = nullptr;

// A fault (or its signal sent from outside): the run cannot go on.  The
// terminal is put back with what is safe in a handler, then the signal goes
// to whoever had it before (the default: the process ends).
extern "C" void OnFault(int sig, siginfo_t* info, void*) {
  if (screenResetLength > 0) {
    ssize_t r = ::write(STDOUT_FILENO, screenReset, screenResetLength);
    (void)r;
  }
  if (haveShellModes) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
  if (installedHandlers != nullptr) installedHandlers->giveBack(sig);
  // A fault happens again on return; a signal that was sent is sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

bool Utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 ||
                           std::strcmp(cs, "utf8") == 0);
}

}  // namespace

std::vector<int> StopSignals() {
  std::vector<int> s = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1,
                        SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU,
                        SIGIO,   SIGPWR,    SIGSTKFLT};
  for (int r = SIGRTMIN; r <= SIGRTMAX; ++r) s.push_back(r);
  return s;
}

std::vector<int> FaultSignals() {
  return {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
}

SignalHandlers::SignalHandlers() {
  auto install = [this](int sig, bool fault) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a signal ends any wait in a system call.
    if (fault) {
      sa.sa_sigaction = OnFault;
      sa.sa_flags = SA_SIGINFO;
    } else {
      sa.sa_handler = OnSignal;
      sa.sa_flags = 0;
    }
    struct sigaction old {};
    if (sigaction(sig, &sa, &old) == 0) saved_.push_back({sig, old});
  };
  for (int sig : StopSignals()) install(sig, false);
  install(SIGWINCH, false);
  install(SIGXFSZ, false);
  for (int sig : FaultSignals()) install(sig, true);
  installedHandlers = this;
}

SignalHandlers::~SignalHandlers() {
  if (installedHandlers == this) installedHandlers = nullptr;
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    sigaction(it->signal, &it->action, nullptr);
}

void SignalHandlers::giveBack(int sig) const {
  for (const auto& s : saved_)
    if (s.signal == sig) sigaction(sig, &s.action, nullptr);
}

// --- the backend ------------------------------------------------------------------------

struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  ColourCaps caps;
  bool eightColourPairs = false;  // pair numbers shifted, see SetUpColours
  int cursorShown = -1;
  int escapeDelay = 25;
  std::optional<SignalHandlers> signals;
  KeyDecoder decoder;
};

namespace {

bool CheckTerminal(std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = ProgramName() + ": cannot drive the terminal: TERM is not set";
    return false;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = ProgramName() + ": standard input and output must be a terminal";
    return false;
  }
  return true;
}

const char* Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  // (char*)-1 is how curses says "not a string capability".
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
  return s;
}

// Starts ncurses on the terminal; on failure the modes are as before.
SCREEN* StartScreen(std::string& error) {
  const std::string term = std::getenv("TERM");
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = ProgramName() + ": cannot drive the terminal of type \"" + term +
            "\" (unknown to the terminal database)";
    return nullptr;
  }
  // Every screen is drawn by moving the cursor about; a terminal that can
  // only print one line after the other cannot show them.
  if (Capability("cup") == nullptr) {
    delscreen(screen);
    if (haveShellModes) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
    error = ProgramName() + ": cannot drive the terminal of type \"" + term +
            "\" (it cannot move the cursor)";
    return nullptr;
  }
  std::string reset;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"})
    if (const char* s = Capability(cap)) reset += s;
  screenResetLength = std::min(reset.size(), sizeof screenReset);
  std::memcpy(screenReset, reset.data(), screenResetLength);
  return screen;
}

void SetInputModes() {
  raw();
  noecho();
  nonl();
  // The keys are read from the terminal by the program itself; keypad mode
  // only makes the terminal send the key strings its description names.
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  scrollok(stdscr, FALSE);
}

// The colour pairs of every attribute byte; `eightColourPairs` is set when
// the pair numbers are shifted to fit exactly 64 pairs.
ColourCaps SetUpColours(bool& eightColourPairs) {
  ColourCaps caps;
  const char* noColour = std::getenv("NO_COLOR");
  const bool colourWanted = noColour == nullptr || *noColour == '\0';
  caps.colour = false;
  eightColourPairs = false;
  if (colourWanted && has_colors() && start_color() == OK) {
    caps.colour = true;
    caps.colours = COLORS;
    if (COLORS >= 16 && COLOR_PAIRS <= 128) caps.colours = 8;
    const int pairs = PairsNeeded(caps);
    if (COLOR_PAIRS > pairs) {
      // Pair 0 is never drawn with; leaving it at the terminal's own
      // colours makes the reset at the end of each update shorter.
      use_default_colors();
    } else if (COLOR_PAIRS >= pairs) {
      // Exactly 64 pairs: light grey on black becomes the default pair 0.
      eightColourPairs = true;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
      caps.colour = false;
    }
  }
  if (caps.colour) {
    for (int a = 0; a < 128; ++a) {
      CellStyle s = StyleFor(static_cast<std::uint8_t>(a), caps);
      int pair = s.pair;
      if (eightColourPairs) pair = (pair - 1 + 64 - 7) % 64;
      if (pair > 0) init_pair(static_cast<short>(pair), static_cast<short>(s.fg),
                              static_cast<short>(s.bg));
    }
  }
  return caps;
}

KeyDecoder::SingleByteCharset LocaleCharset(bool utf8) {
  if (utf8) return nullptr;
  return [](std::uint8_t b) -> std::optional<char32_t> {
    const wint_t w = btowc(b);
    if (w == WEOF) return std::nullopt;
    return static_cast<char32_t>(w);
  };
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& error) {
  std::setlocale(LC_ALL, "");
  if (!CheckTerminal(error)) return nullptr;
  std::unique_ptr<TerminalBackend> b(new TerminalBackend());
  b->impl_ = std::make_unique<Impl>();
  Impl& m = *b->impl_;

  // Signals first, so that ncurses keeps its hands off them; each one only
  // writes its number into a pipe that the key wait watches.  The handlers
  // go back to what they were when `b` is dropped.
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = ProgramName() + ": cannot create a pipe: " + std::strerror(errno);
    return nullptr;
  }
  m.signals.emplace();
  m.screen = StartScreen(error);
  if (m.screen == nullptr) return nullptr;
  openBackend = b.get();
  set_term(m.screen);
  SetInputModes();
  m.escapeDelay = EscapeDelay(std::getenv("ESCDELAY"));
  m.utf8 = Utf8Locale();
  m.caps = SetUpColours(m.eightColourPairs);
  m.decoder = KeyDecoder(TerminalKeyStrings(Capability), LocaleCharset(m.utf8));
  erase();
  return b;
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (restored_ || !impl_ || impl_->screen == nullptr) return;
  restored_ = true;
  set_term(impl_->screen);
  curs_set(1);
  endwin();
  delscreen(impl_->screen);
  impl_->screen = nullptr;
  screenResetLength = 0;
  impl_->signals.reset();
  std::fflush(stdout);
  if (openBackend == this) openBackend = nullptr;
}

void TerminalBackend::RestoreOpenTerminal() {
  if (openBackend != nullptr) openBackend->restore();
}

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
      else if (buf[i] == SIGXFSZ)
        continue;  // the write that went past the limit fails with EFBIG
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
  fullRepaint_ = true;
  noticeShown_ = false;
  clearok(curscr, TRUE);
  resized();
}

int TerminalBackend::shownRows() const { return std::min(LINES, modeRows_); }

bool TerminalBackend::sizeOk() const {
  return ScreenFits(COLS, LINES, modeRows_);
}

void TerminalBackend::showNotice() {
  attrset(A_NORMAL);
  erase();
  const std::string text = SizeNotice(TextInfo::visibleX, RowsNeeded(modeRows_), COLS, LINES);
  const int width = std::max(COLS, 1);
  // Word-wrap the notice into the space there is.
  int row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < LINES) {
    std::size_t len = std::min<std::size_t>(width, text.size() - pos);
    if (pos + len < text.size()) {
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
  if (x > COLS || y > LINES) return;
  const Cell& c = con.cell(x, y);
  const CellStyle s = StyleFor(c.attr, impl_->caps);
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.reverse) a |= A_REVERSE;
  if (s.blink) a |= A_BLINK;
  int pair = s.pair;
  if (impl_->eightColourPairs && pair > 0) pair = (pair - 1 + 64 - 7) % 64;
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
    for (int x = 1; x <= TextInfo::visibleX; ++x) paintCell(con, x, y);
}

void TerminalBackend::present(Console& con) {
  lastConsole_ = &con;
  if (restored_) return;
  takeSignals();
  const int bells = std::min(con.takeBells(), 3);
  if (!sizeOk()) {
    if (!noticeShown_) showNotice();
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
      for (int x = 1; x <= TextInfo::visibleX; ++x)
        if (con.isDirty(x, y)) paintCell(con, x, y);
  }
  con.clearDirty();
  const int cx = con.cursorColumn(), cy = con.cursorRow();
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
  modeRows_ = con.rows();
  fullRepaint_ = true;
  noticeShown_ = false;
}

TerminalBackend::Input TerminalBackend::waitForInput(bool block) {
  // Sleep in the kernel until a key or a signal arrives, or until the time
  // for the rest of an escape sequence is up.
  const int timeout = !block ? 0 : impl_->decoder.waiting() ? impl_->escapeDelay : -1;
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  const int n = ::poll(fds, 2, timeout);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return Input::Signal;
    throw Interrupted(129);
  }
  if (n == 0) return block ? Input::TimedOut : Input::Nothing;
  if (fds[0].revents & POLLIN) return Input::Bytes;
  // Hung up with nothing left to read: the end of input.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw Interrupted(129);
  return Input::Signal;
}

void TerminalBackend::readInput() {
  char buf[256];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n == 0) throw Interrupted(129);  // the end of input
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
    throw Interrupted(129);  // the terminal is gone
  }
  impl_->decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)));
}

bool TerminalBackend::nextKey(std::deque<std::uint8_t>& out, bool block) {
  if (restored_) throw Interrupted(130);
  for (;;) {
    if (takeSignals() && lastConsole_) present(*lastConsole_);
    if (DeliverKey(impl_->decoder, sizeOk(), out)) return true;
    switch (waitForInput(block)) {
      case Input::Nothing: return false;
      case Input::TimedOut: impl_->decoder.expire(); break;
      case Input::Bytes: readInput(); break;
      case Input::Signal: break;
    }
  }
}

}  // namespace vt
