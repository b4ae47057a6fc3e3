#!/usr/bin/env python3
"""Side-by-side figures for vortelgen and `dialog --menu` on a pseudo-terminal.

For each program, in the same run and on the same 80x25 pty:
  * start-up: time from exec to the first page on screen (its last line seen);
  * peak memory (maximum resident set, from /usr/bin/time -v);
  * bytes written to the terminal when the bar moves one line (one Down key);
  * CPU time used while the program waits 10 s at a menu.
"""

import errno
import fcntl
import json
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

ROWS, COLS = 25, 80
TERM = "xterm-256color"
WAIT_SECONDS = float(os.environ.get("BENCH_WAIT", "10"))
DOWN = b"\x1bOB"  # cursor-down in keypad-transmit mode (what ncurses asks for)


class Pty:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.out = bytearray()

    def read_until(self, needle, timeout=30.0):
        deadline = time.monotonic() + timeout
        while needle not in self.out:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError("timed out waiting for %r; got %r" % (needle, bytes(self.out[-400:])))
            self._read(left)
        return time.monotonic()

    def read_idle(self, quiet=0.5, timeout=30.0):
        """Read until nothing comes for `quiet` seconds; returns bytes read."""
        start = len(self.out)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self._read(quiet):
                break
        return len(self.out) - start

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError as e:
            if e.errno == errno.EIO:
                return False
            raise
        self.out += data
        return bool(data)

    def send(self, data):
        os.write(self.fd, data)

    def child_pid(self):
        """The measured program: the child of /usr/bin/time."""
        path = "/proc/%d/task/%d/children" % (self.pid, self.pid)
        for _ in range(200):
            with open(path) as f:
                kids = f.read().split()
            if kids:
                return int(kids[0])
            time.sleep(0.01)
        raise RuntimeError("no child under /usr/bin/time")

    def finish(self, program_pid):
        # End the program, not /usr/bin/time, so that time writes its report.
        try:
            os.kill(program_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        # Drain so the child never blocks on a full pty.
        end = time.monotonic() + 10
        while time.monotonic() < end:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
            self._read(0.05)
        os.close(self.fd)


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def context_switches(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def peak_kib(path):
    with open(path) as f:
        for line in f:
            if "Maximum resident set size" in line:
                return int(line.split(":")[1])
    return None


def measure(name, argv, cwd, first_page, to_menu, menu_ready, results_dir):
    env = dict(os.environ, TERM=TERM, LC_ALL=os.environ.get("LC_ALL", "C.UTF-8"))
    env.pop("NO_COLOR", None)
    time_file = os.path.join(results_dir, name + ".time.txt")
    start = time.monotonic()
    p = Pty(["/usr/bin/time", "-v", "-o", time_file] + argv, cwd, env)
    seen = p.read_until(first_page)
    startup_ms = (seen - start) * 1000.0
    p.read_idle()
    for keys, wait in to_menu:
        p.send(keys)
        p.read_until(wait)
        p.read_idle()
    p.read_until(menu_ready)
    p.read_idle()
    pid = p.child_pid()
    # One Down: every byte the program writes for it.
    mark = len(p.out)
    p.send(DOWN)
    down_bytes = p.read_idle(quiet=1.0)
    with open(os.path.join(results_dir, name.replace(" ", "_") + ".bar-move.bin"), "wb") as f:
        f.write(bytes(p.out[mark:]))
    # Ten seconds at the menu, doing nothing.
    ticks0 = cpu_ticks(pid)
    switches0 = context_switches(pid)
    t0 = time.monotonic()
    extra = 0
    while time.monotonic() - t0 < WAIT_SECONDS:
        extra += p.read_idle(quiet=WAIT_SECONDS, timeout=WAIT_SECONDS - (time.monotonic() - t0))
    ticks1 = cpu_ticks(pid)
    wakeups = context_switches(pid) - switches0
    hz = os.sysconf("SC_CLK_TCK")
    idle_cpu_ms = (ticks1 - ticks0) * 1000.0 / hz
    p.finish(pid)
    return {
        "program": name,
        "startup_ms": round(startup_ms, 1),
        "peak_rss_kib": peak_kib(time_file),
        "bytes_for_one_bar_move": down_bytes,
        "cpu_ms_waiting_10s": idle_cpu_ms,
        "bytes_while_waiting": extra,
        "wakeups_while_waiting": wakeups,
    }


def main():
    build = os.path.abspath(sys.argv[1])
    results_dir = os.path.abspath(sys.argv[2])
    play = os.path.join(results_dir, "play")
    os.makedirs(play, exist_ok=True)
    gamedata = os.path.join(build, "gamedata")
    if os.path.isdir(gamedata):
        for f in os.listdir(gamedata):
            with open(os.path.join(gamedata, f), "rb") as src, \
                    open(os.path.join(play, f), "wb") as dst:
                dst.write(src.read())

    rows = []
    for build_name in ("fast", "slow"):
        rows.append(measure(
            "vortelgen-" + build_name,
            [os.path.join(build, "vortelgen-" + build_name), "--seed", "1"], play,
            first_page=b"to continue.",
            to_menu=[(b"\r", b"blue highlight bar"), (b"\r", b"Select which")],
            menu_ready=b"Sourcebooks",
            results_dir=results_dir))
    rows.append(measure(
        "dialog --menu", ["dialog", "--menu", "Select which Career/Skill Database",
                          "10", "60", "2",
                          "1", "Basic Rules", "2", "Basic Rules + Sourcebooks"],
        play, first_page=b"Sourcebooks", to_menu=[], menu_ready=b"Sourcebooks",
        results_dir=results_dir))

    with open(os.path.join(results_dir, "results.json"), "w") as f:
        json.dump(rows, f, indent=2)
    head = ("program", "start-up ms", "peak RSS KiB", "bytes/bar move",
            "CPU ms in 10 s wait", "bytes in wait", "wake-ups in wait")
    keys = ("program", "startup_ms", "peak_rss_kib", "bytes_for_one_bar_move",
            "cpu_ms_waiting_10s", "bytes_while_waiting", "wakeups_while_waiting")
    widths = [max(len(h), 14) for h in head]
    widths[0] = 16
    lines = [" | ".join(h.ljust(w) for h, w in zip(head, widths)),
             "-+-".join("-" * w for w in widths)]
    for r in rows:
        lines.append(" | ".join(str(r[k]).ljust(w) for k, w in zip(keys, widths)))
    table = "\n".join(lines)
    with open(os.path.join(results_dir, "results.txt"), "w") as f:
        f.write(table + "\n")
    print(table)


if __name__ == "__main__":
    main()
