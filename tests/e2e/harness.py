"""Drive the real vortelgen binary in a private tmux server.

    import harness
    with harness.Run(args=["--seed", "7"], rows=25, build="fast") as r:
        r.wait_for("Select your gender")
        r.keys("Down", "Enter")
        r.type("Bob")
        rows = r.screen()
        status = r.wait_exit()

Each Run has its own tmux socket and its own temporary directory (the run's
current directory, with the game data copied in), so tests can run in
parallel.  Waiting is always for something to appear, with a generous
time-out; a time-out fails the test with the screen as it was.
"""

import fcntl
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

DEFAULT_TIMEOUT = 30.0
POLL_INTERVAL = 0.05


class HarnessError(AssertionError):
    """A wait ran out of time or the set-up failed (fails the test)."""


def build_dir():
    d = os.environ.get("VORTEL_BUILD_DIR")
    if not d:
        here = os.path.dirname(os.path.abspath(__file__))
        d = os.path.join(here, "..", "..", "build")
    return os.path.abspath(d)


def sanitized():
    """True for a build with AddressSanitizer: its shadow memory needs more
    address space than any limit leaves, and it stops a huge allocation itself."""
    with open(os.path.join(build_dir(), "CMakeCache.txt"), encoding="utf-8") as f:
        return "VORTEL_SANITIZE:BOOL=ON" in f.read()


def tmux_path():
    path = shutil.which("tmux")
    if path is None:
        raise HarnessError("tmux is not installed (apt-get install tmux)")
    return path


def binary_path(build):
    path = os.path.join(build_dir(), "vortelgen-" + build)
    if not os.access(path, os.X_OK):
        raise HarnessError("program not built: " + path)
    return path


def _terminfo_has(name):
    return subprocess.run(["infocmp", name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


# --- reading colours from capture-pane -e --------------------------------------------

class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "reverse")

    def __init__(self, ch=" ", fg=None, bg=None, bold=False, reverse=False):
        self.ch, self.fg, self.bg, self.bold, self.reverse = ch, fg, bg, bold, reverse

    def __repr__(self):
        return "Cell(%r fg=%r bg=%r%s%s)" % (self.ch, self.fg, self.bg,
                                           " bold" if self.bold else "",
                                           " reverse" if self.reverse else "")


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESC = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|[()][0-9A-Za-z])")


def parse_sgr_screen(text, rows, cols=80):
    """Turn `capture-pane -p -e` output into rows of Cells.

    Colours are ANSI numbers: 0-7 normal, 8-15 bright, None the default.
    """
    grid = [[Cell() for _ in range(cols)] for _ in range(rows)]
    state = {"fg": None, "bg": None, "bold": False, "reverse": False}
    lines = text.split("\n")
    for y, line in enumerate(lines[:rows]):
        x = 0
        i = 0
        while i < len(line):
            m = _SGR.match(line, i)
            if m:
                _apply_sgr(state, m.group(1))
                i = m.end()
                continue
            m = _OTHER_ESC.match(line, i)
            if m:
                i = m.end()
                continue
            if x < cols:
                grid[y][x] = Cell(line[i], state["fg"], state["bg"],
                                  state["bold"], state["reverse"])
            x += 1
            i += 1
        # The rest of the row keeps the colours in force at its end.
        while x < cols:
            grid[y][x] = Cell(" ", state["fg"], state["bg"], state["bold"],
                              state["reverse"])
            x += 1
    return grid


def _apply_sgr(state, params):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=None, bg=None, bold=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 7:
            state["reverse"] = True
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = c - 30
        elif 90 <= c <= 97:
            state["fg"] = c - 90 + 8
        elif c == 39:
            state["fg"] = None
        elif 40 <= c <= 47:
            state["bg"] = c - 40
        elif 100 <= c <= 107:
            state["bg"] = c - 100 + 8
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = codes[i + 2]
            i += 2
        i += 1


# --- one run ---------------------------------------------------------------------------

class Run:
    """One run of the program in its own tmux server and directory."""

    def __init__(self, args=(), rows=25, cols=80, build="fast", env=None,
                 unset=(), term=None, data=True, binary=None,
                 timeout=DEFAULT_TIMEOUT, prepare=None, ulimit=None, limit_stderr=False):
        self.args = list(args)
        self.ulimit = ulimit  # e.g. "-f 1": the shell's ulimit for the program
        # With ulimit: standard error goes straight to its file, under the
        # same limit as the program's other files.
        self.limit_stderr = limit_stderr
        self.rows = rows
        self.cols = cols
        self.build = build
        self.env = dict(env or {})
        self.unset = list(unset)
        self.term = term
        self.data = data
        self.binary = binary
        self.timeout = timeout
        # Called with the run's folder once the game data is in it and
        # before the program starts (which reads the data at once).
        self.prepare = prepare
        self.socket = None  # the tmux server's socket, inside the run's folder
        self.cwd = None
        self._work = None
        self._tmux = None
        # What wait_quiet knows: the bytes the program had read at the last
        # wait, the bytes sent since (None: not counted), the size asked for
        # last, and that size when it is new since the last wait.
        self._read_at_quiet = None
        self._unread = 0
        self._size = (cols, rows)
        self._resized_to = None
        self._tty = None  # the pane's terminal device

    # -- set-up and clean-up --
    def __enter__(self):
        self._tmux = tmux_path()
        program = self.binary or binary_path(self.build)
        self._work = tempfile.mkdtemp(prefix="vortelgen-e2e-")
        # The socket lives in the run's folder, so that it goes with it.
        self.socket = os.path.join(self._work, "tmux.sock")
        self.cwd = os.path.join(self._work, "run")
        os.mkdir(self.cwd)
        if self.data:
            # data=True: the build's game data; a folder name: that folder's.
            gamedata = (self.data if isinstance(self.data, str)
                        else os.path.join(build_dir(), "gamedata"))
            if os.path.isdir(gamedata):
                for name in os.listdir(gamedata):
                    src = os.path.join(gamedata, name)
                    if os.path.isfile(src):
                        shutil.copy(src, self.cwd)
        if self.prepare:
            try:
                self.prepare(self.cwd)
            except BaseException:
                self.close()
                raise
        self.status_file = os.path.join(self._work, "status")
        self.stty_before = os.path.join(self._work, "stty.before")
        self.bells_file = os.path.join(self._work, "bells")
        self.stty_after = os.path.join(self._work, "stty.after")
        term = self.term
        if term is None:
            term = "tmux-256color" if _terminfo_has("tmux-256color") else "screen"
        conf = os.path.join(self._work, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
            f.write("set -g remain-on-exit on\n")
            f.write("set -g default-terminal %s\n" % shlex.quote(
                term if _terminfo_has(term) else "screen"))
            f.write("set -sg escape-time 0\n")
            # Every bell the program rings adds a line to the bells file.
            f.write("set -g monitor-bell on\n")
            f.write("set -g bell-action any\n")
            f.write("set-hook -g alert-bell %s\n" % shlex.quote(
                "run-shell 'echo bell >> %s'" % self.bells_file))
        lines = ["#!/bin/sh", "cd %s || exit 99" % shlex.quote(self.cwd)]
        # Keys typed once the program has given the terminal back (a storm's
        # Ctrl-\ or Ctrl-Z) signal this shell too: it must live on to write
        # the program's status.  A handler, unlike an ignored signal, is not
        # handed down to the program, which starts with the usual ones.
        lines.append("trap : INT QUIT TSTP")
        lines.append("export TERM=%s" % shlex.quote(term))
        # The game data is found only where the test puts it, never in the
        # data folders of the machine's user.
        lines.append("unset VORTEL_DATA")
        lines.append("export XDG_DATA_HOME=%s XDG_DATA_DIRS=%s" % (
            shlex.quote(os.path.join(self._work, "xdg-data-home")),
            shlex.quote(os.path.join(self._work, "xdg-data-dirs"))))
        for k, v in self.env.items():
            lines.append("export %s=%s" % (k, shlex.quote(v)))
        for k in self.unset:
            lines.append("unset %s" % k)
        lines.append("stty -a > %s 2>&1" % shlex.quote(self.stty_before))
        lines.append("echo 'vortelgen-e2e: starting'")
        command = " ".join(shlex.quote(a) for a in [program] + self.args)
        stderr = shlex.quote(os.path.join(self._work, "stderr"))
        if self.ulimit and self.limit_stderr:
            lines.append("(ulimit %s && exec %s 2> %s)" % (self.ulimit, command, stderr))
            lines.append("rc=$?")
        elif self.ulimit:
            # The limit holds for the program alone; its standard error goes
            # through a pipe, so that the limit does not cut what it says.
            errpipe = shlex.quote(os.path.join(self._work, "stderr.pipe"))
            lines.append("mkfifo %s" % errpipe)
            lines.append("cat %s > %s &" % (errpipe, stderr))
            lines.append("(ulimit %s && exec %s) 2> %s" % (self.ulimit, command, errpipe))
            lines.append("rc=$?")
            lines.append("wait")
        else:
            lines.append(command + " 2> %s" % stderr)
            lines.append("rc=$?")
        lines.append("stty -a > %s 2>&1" % shlex.quote(self.stty_after))
        lines.append("echo \"vortelgen-e2e: exited $rc\"")
        lines.append("echo $rc > %s.tmp && mv %s.tmp %s" % (
            (shlex.quote(self.status_file),) * 3))
        # Keep the pane alive after the run, so that its screen stays as the
        # program left it (a dead pane's screen is not reliable).
        lines.append("exec sleep infinity")
        wrapper = os.path.join(self._work, "run.sh")
        with open(wrapper, "w") as f:
            f.write("\n".join(lines) + "\n")
        os.chmod(wrapper, 0o755)
        try:
            self._tmux_cmd("-f", conf, "new-session", "-d", "-s", "main",
                           "-x", str(self.cols), "-y", str(self.rows), wrapper)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        self.close()
        return False

    def close(self):
        if self._tmux:
            subprocess.run([self._tmux, "-S", self.socket, "kill-server"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._tmux = None
        if self._work and os.environ.get("VORTEL_E2E_KEEP") is None:
            shutil.rmtree(self._work, ignore_errors=True)

    def _tmux_cmd(self, *args, check=True):
        p = subprocess.run([self._tmux, "-S", self.socket] + list(args),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True)
        if check and p.returncode != 0:
            raise HarnessError("tmux %s failed: %s" % (" ".join(args), p.stderr.strip()))
        return p.stdout

    # -- keys --
    def keys(self, *names):
        """Send tmux key names (Enter, Up, Down, C-c, Escape, F1 ...)."""
        self._unread = None  # how many bytes a name makes is tmux's business
        for name in names:
            self._tmux_cmd("send-keys", "-t", "main", name)

    def type(self, text):
        """Send literal text."""
        self._count_sent(len(text.encode()))
        self._tmux_cmd("send-keys", "-t", "main", "-l", text)

    def resize(self, cols, rows):
        if (cols, rows) != self._size:
            self._size = self._resized_to = (cols, rows)
        self._tmux_cmd("resize-window", "-t", "main", "-x", str(cols), "-y", str(rows))

    def _count_sent(self, n):
        if self._unread is not None:
            self._unread += n

    # -- reading the screen --
    def screen(self):
        """The pane's rows as strings (trailing blanks dropped)."""
        out = self._tmux_cmd("capture-pane", "-p", "-t", "main")
        rows = out.split("\n")
        if rows and rows[-1] == "":
            rows.pop()
        rows = [r.rstrip() for r in rows]
        while len(rows) < self.pane_size()[1]:
            rows.append("")
        return rows

    def text(self):
        return "\n".join(self.screen())

    def joined_text(self):
        """The pane's text with lines the terminal wrapped joined again."""
        return self._tmux_cmd("capture-pane", "-p", "-J", "-t", "main")

    def cells(self):
        """The pane as rows of Cells with colours (from capture-pane -e)."""
        out = self._tmux_cmd("capture-pane", "-p", "-e", "-t", "main")
        cols, rows = self.pane_size()
        return parse_sgr_screen(out, rows, cols)

    def pane_size(self):
        out = self._tmux_cmd("display-message", "-p", "-t", "main",
                             "#{pane_width} #{pane_height}")
        w, h = out.split()
        return int(w), int(h)

    def flag(self, name):
        """A tmux pane format value, e.g. 'alternate_on' or 'cursor_flag'."""
        return self._tmux_cmd("display-message", "-p", "-t", "main",
                              "#{%s}" % name).strip()

    def dump(self):
        return "----- screen -----\n" + self.text() + "\n------------------"

    # -- waiting --
    def wait_until(self, predicate, what, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            try:
                if predicate():
                    return
            except HarnessError:
                pass
            if time.monotonic() > deadline:
                raise HarnessError("timed out waiting for %s\n%s" % (what, self.dump()))
            time.sleep(POLL_INTERVAL)

    def settled_text(self, timeout=None):
        """The screen's text once two captures in a row agree, so that a page
        still being drawn is never taken for the next question."""
        last = [None]

        def same():
            now = self.text()
            if now == last[0]:
                return True
            last[0] = now
            return False
        self.wait_until(same, "the screen to settle", timeout)
        return last[0]

    def wait_for(self, text, timeout=None):
        """Wait until `text` is on the screen; returns the screen's rows."""
        found = []

        def seen():
            rows = self.screen()
            if any(text in r for r in rows):
                found.append(rows)
                return True
            return False
        self.wait_until(seen, repr(text), timeout)
        return found[-1]

    def wait_any(self, texts, timeout=None):
        """Wait until one of `texts` is on the screen; returns (the text, the
        screen's rows)."""
        found = []

        def seen():
            rows = self.screen()
            for t in texts:
                if any(t in r for r in rows):
                    found.append((t, rows))
                    return True
            return False
        self.wait_until(seen, " or ".join(repr(t) for t in texts), timeout)
        return found[-1]

    def wait_gone(self, text, timeout=None):
        self.wait_until(lambda: all(text not in r for r in self.screen()),
                        "%r to go" % text, timeout)

    def wait_row(self, row, predicate, what, timeout=None):
        """Wait until predicate(cells of 1-based row) holds."""
        self.wait_until(lambda: predicate(self.cells()[row - 1]), what, timeout)

    def answer_until(self, text, deadline_s=240):
        """Answer whatever the program asks until `text` shows (or, with
        text None, until the program ends; it also stops when the program
        ends before `text` shows): Enter on
        menus (the first choice, usually the dice), "Kim" in a field that
        Enter alone does not pass, 'q' and 'y' to finish a spending term,
        'n' to any other yes/no question.  On the career table Enter takes
        the line under the bar; when that is the career the character had
        before a switch, the table is asked again looking just the same, and
        the next line is taken instead."""
        deadline = time.monotonic() + deadline_s
        while True:
            screen = self.settled_text()
            if text is not None and text in screen:
                return
            if os.path.exists(self.status_file):
                return  # the program ended; the caller's next wait tells why
            if time.monotonic() > deadline:
                raise HarnessError("never reached %r\n%s" % (text, self.dump()))
            if "Are You Sure You Are Done" in screen:
                attempts = [["y"]]
            elif "[Y/N]" in screen:
                attempts = [["n"], ["y"]]
            elif "to finish term" in screen:
                attempts = [["q"]]
            elif "Branch and Career Available Table" in screen:
                attempts = [["Enter"], ["Down", "Enter"]]
            else:
                attempts = [["Enter"], ["literal:Kim", "Enter"]]
            for keys in attempts:
                for k in keys:
                    if k.startswith("literal:"):
                        self.type(k[len("literal:"):])
                    else:
                        self.keys(k)
                try:
                    self.wait_until(lambda: self.text() != screen,
                                    "the screen to change", timeout=10)
                    break
                except HarnessError:
                    continue

    def wait_exit(self, timeout=None):
        """Wait for the program to end; returns its exit status."""
        self.wait_until(lambda: os.path.exists(self.status_file),
                        "the program to exit", timeout)
        with open(self.status_file) as f:
            return int(f.read().strip())

    def exited(self):
        """True once the program has ended."""
        return os.path.exists(self.status_file)

    def bells(self):
        """How many bells the program has rung so far."""
        if not os.path.exists(self.bells_file):
            return 0
        with open(self.bells_file) as f:
            return len(f.read().split())

    def wait_bells(self, count, timeout=None):
        """Wait until the program has rung `count` bells in all."""
        self.wait_until(lambda: self.bells() >= count,
                        "%d bell(s), %d so far" % (count, self.bells()), timeout)

    def send_hex(self, *hexbytes):
        """Send raw bytes, given in hex, in one write to the terminal."""
        self._count_sent(len(hexbytes))
        self._tmux_cmd("send-keys", "-t", "main", "-H", *hexbytes)

    # -- keeping in step with the program --
    def program_pid(self):
        """The process id of the program the pane's shell started."""
        shell = int(self.flag("pane_pid"))
        with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
            children = [int(p) for p in f.read().split()]
        found = []
        for pid in children:
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().startswith("vortelgen"):
                        found.append(pid)
            except OSError:
                pass  # ended meanwhile
        if len(found) != 1:
            raise HarnessError("expected one program process, found %r" % found)
        return found[0]

    def wait_quiet(self, timeout=None):
        """Wait until the program has read all that was sent to it and taken
        every resize since the last wait_quiet, and sleeps waiting for more:
        what comes next then reaches it after all of that, however slow the
        machine (a key sent along with a resize can otherwise come before or
        after it, and keys are dropped while the screen is too small).

        Bytes sent with send_hex and type are counted against what the
        program has read, so that none still on its way through tmux is
        missed; the first wait, made before anything is sent, takes what the
        program read on its way to its first key.  A program that has ended
        has nothing more to take."""
        read = []

        def quiet():
            read.append(self._quiet_read())
            return read[-1] is not None
        self.wait_until(quiet, "the program to take what was sent", timeout)
        self._read_at_quiet = read[-1] if read[-1] is not False else None
        self._unread = 0
        self._resized_to = None

    def is_quiet(self):
        """Whether wait_quiet would return now."""
        return self._quiet_read() is not None

    def _quiet_read(self):
        """The bytes the program has read in all once it is quiet (see
        wait_quiet), False when it has ended, None while it is not quiet."""
        if self.exited():
            return False
        expected = None
        if self._read_at_quiet is not None and self._unread is not None:
            expected = self._read_at_quiet + self._unread
        try:
            read, waiting = _program_io(self.program_pid())
        except (OSError, HarnessError):
            return None  # ending: the status file comes next
        # The count of bytes read takes in the program's other reads too (the
        # time zone's file when it saves): it can run ahead, never behind.
        # A resize is taken once the terminal has its size (the kernel sends
        # the signal then) and the program sleeps with no signal pending (the
        # signal's handler wakes it up to take it).
        if not waiting or self.unread_input() or read < (expected or 0):
            return None
        if self._resized_to and self._tty_size() != self._resized_to:
            return None
        return read

    def unread_input(self):
        """The bytes in the program's terminal that it has not read yet."""
        with self._open_tty() as fd:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]

    def _tty_size(self):
        """(columns, rows) of the program's terminal as the kernel has it."""
        with self._open_tty() as fd:
            rows, cols = struct.unpack("HHHH", fcntl.ioctl(
                fd, termios.TIOCGWINSZ, b"\0" * 8))[:2]
        return cols, rows

    def _open_tty(self):
        if self._tty is None:
            self._tty = self.flag("pane_tty")
        fd = os.open(self._tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        return open(fd, "rb", buffering=0)

    def stderr(self):
        path = os.path.join(self._work, "stderr")
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()

    def stderr_bytes(self):
        """Standard error as written, line ends and all."""
        path = os.path.join(self._work, "stderr")
        if not os.path.exists(path):
            return b""
        with open(path, "rb") as f:
            return f.read()

    def stty(self):
        """(before, after) of `stty -a` around the run (after exit)."""
        with open(self.stty_before) as f:
            before = f.read()
        with open(self.stty_after) as f:
            after = f.read()
        return before, after


def _program_io(pid):
    """(bytes the process has read in all, whether it sleeps waiting for
    input or a signal with none pending)."""
    with open("/proc/%d/io" % pid) as f:
        read = next(int(line.split()[1]) for line in f if line.startswith("rchar:"))
    with open("/proc/%d/stat" % pid) as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    with open("/proc/%d/wchan" % pid) as f:
        wchan = f.read()
    with open("/proc/%d/status" % pid) as f:
        pending = any(int(line.split()[1], 16) for line in f
                      if line.startswith(("SigPnd:", "ShdPnd:")))
    # Where the kernel hides wchan ("0"), a sleep is taken for the wait.
    waiting = state == "S" and ("poll" in wchan or wchan == "0") and not pending
    return read, waiting


def gamedata_dir():
    """The built game data folder (the program reads it before the terminal)."""
    return os.path.join(build_dir(), "gamedata")


def run_plain(args, env=None, build="fast", timeout=DEFAULT_TIMEOUT, cwd=None):
    """Run the binary without a terminal; returns CompletedProcess (text)."""
    e = dict(os.environ)
    e.pop("VORTEL_DATA", None)
    e.update(env or {})
    return subprocess.run([binary_path(build)] + list(args), env=e, cwd=cwd,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=timeout)


def main():
    unittest.main(verbosity=2)
