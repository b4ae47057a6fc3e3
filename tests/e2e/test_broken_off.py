"""A run that ends before its character is filed, on the real binary: Ctrl-C,
SIGTERM, SIGHUP and a failed save print the code of the answers so far and
the command that goes on, after the terminal is given back; going on with
that code on the terminal makes the character of a run never broken off."""

import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import unittest

import harness
from screens import (TERM_METHOD, assert_terminal_back, close_run, finish_run,
                     to_edition_menu)

PROGRAM = "vortelgen-fast"  # the fast build, as the harness runs it
BROKEN_OFF = re.compile(r"^%s: broken off after (\d+) answers?, nothing filed; go on with: "
                        r"(%s --replay (D[A-Za-z0-9_-]+).*)$" % (PROGRAM, PROGRAM))
NOT_FILED = re.compile(r"^%s: nothing filed after (\d+) answers?; go on with: "
                       r"(%s --replay ([BC][A-Za-z0-9_-]+).*)$" % (PROGRAM, PROGRAM))
NEEDS_TERMINAL = ("%s: the character code is of a run broken off before its end: going on "
                  "with it needs a terminal\n" % PROGRAM)
UNFINISHED = ("the character code is of a run broken off before its end: it makes no "
              "character (vortelgen --replay goes on with it on a terminal)")
SEED = "7"
# The last answer before the term lengths of seed 7: which attribute to roll again.
REROLL = "Reroll which psychological attribute"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def broken_off_line(test, run):
    """The one line the run left on standard error, matched."""
    lines = run.stderr().splitlines()
    test.assertEqual(len(lines), 1, run.stderr())
    m = BROKEN_OFF.match(lines[0])
    test.assertIsNotNone(m, lines[0])
    return m


def interrupted_code(test, sig=None):
    """A --seed run broken off at the term lengths' menu, by Ctrl-C or by
    `sig`; returns the code of its answers."""
    with harness.Run(args=["--seed", SEED], rows=25) as r:
        r.answer_until(TERM_METHOD)
        if sig is None:
            r.keys("C-c")
        else:
            os.kill(r.program_pid(), sig)
        test.assertEqual(r.wait_exit(), 130 if sig is None else 128 + sig, r.dump())
        assert_terminal_back(test, r)
        return broken_off_line(test, r).group(3)


class BrokenOff(unittest.TestCase):

    def test_ctrl_c_then_going_on_makes_the_page_of_a_run_never_broken_off(self):
        # The uninterrupted run, answered as the harness answers.
        with harness.Run(args=["--seed", SEED], rows=25) as whole:
            to_edition_menu(whole)
            finish_run(self, whole)
            expected = read(os.path.join(whole.cwd, "VRTLCHAR.TXT"))
        # Standard error on the terminal: the line shows after the program's
        # screen is gone, on the shell's own.
        with harness.Run(binary="/bin/sh",
                         args=["-c", 'exec "$0" "$@" 2>&1', harness.binary_path("fast"),
                               "--seed", SEED, "-o", "my pages.txt"], rows=25,
                         cols=200) as r:
            r.answer_until(TERM_METHOD)
            at_break = r.screen()
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130, r.dump())
            assert_terminal_back(self, r)
            shown = [row.rstrip() for row in r.screen()]
            start = shown.index("vortelgen-e2e: starting")
            self.assertEqual(shown[start + 2], "vortelgen-e2e: exited 130", r.dump())
            m = BROKEN_OFF.match(shown[start + 1])
            self.assertIsNotNone(m, r.dump())
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "my pages.txt")))
            words = shlex.split(m.group(2))
            self.assertEqual(words[1:],
                             ["--replay", m.group(3), "-o", os.path.join(r.cwd, "my pages.txt")])
            self.assertIn("-o '%s/my pages.txt'" % r.cwd, m.group(2))
            # Going on with the command printed: the same question, drawn
            # as it was, and the same page at the end.
            with harness.Run(args=words[1:], rows=25, cols=200) as going_on:
                going_on.wait_for(TERM_METHOD)
                going_on.settled_text()
                self.assertEqual(going_on.screen(), at_break)
                close_run(self, going_on)
            self.assertEqual(read(os.path.join(r.cwd, "my pages.txt")), expected)

    def test_sigterm_and_sighup_print_the_line(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                code = interrupted_code(self, sig)
                self.assertTrue(code.startswith("D"), code)

    def test_before_any_answer_the_line_still_gives_a_code(self):
        with harness.Run(args=["--seed", SEED], rows=25) as r:
            to_edition_menu(r)
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130, r.dump())
            self.assertEqual(broken_off_line(self, r).group(1), "0")

    def test_going_on_without_a_terminal_is_refused(self):
        code = interrupted_code(self)
        r = harness.run_plain(["--data", harness.gamedata_dir(), "--replay", code])
        self.assertEqual((r.returncode, r.stdout, r.stderr), (2, "", NEEDS_TERMINAL))

    def test_take_back_from_an_unfinished_code_goes_back_to_its_last_answer(self):
        code = interrupted_code(self)
        with harness.Run(args=["--replay", code, "--take-back", "1"], rows=25) as r:
            r.wait_for(REROLL)
            # The same answers again: broken off at the same question, the
            # same code.
            r.answer_until(TERM_METHOD)
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130, r.dump())
            self.assertEqual(broken_off_line(self, r).group(3), code)

    def test_verify_refuses_an_unfinished_code(self):
        code = interrupted_code(self)
        folder = tempfile.mkdtemp(prefix="vortel-broken-off-")
        self.addCleanup(shutil.rmtree, folder)
        r = harness.run_plain(["--data", harness.gamedata_dir(), "--batch", "1", "--seed", SEED,
                               "--json", "c.jsonl"], cwd=folder)
        self.assertEqual(r.returncode, 0, r.stderr)
        path = os.path.join(folder, "c.jsonl")
        with open(path, encoding="utf-8") as f:
            obj = json.loads(f.read())
        obj["code"] = code
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(obj, ensure_ascii=False, separators=(",", ":")) + "\n")
        v = subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), "verify",
                            "--data", harness.gamedata_dir(), "c.jsonl"], cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=600)
        self.assertEqual(v.returncode, 1, v.stderr)
        self.assertEqual(v.stdout, "c.jsonl: line 1 (%s): %s\n" % (obj["name"], UNFINISHED))

    def test_a_failed_save_gives_the_code_that_files_it(self):
        with harness.Run(args=["--seed", SEED], rows=25, ulimit="-f 1") as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 27, r.dump() + r.stderr())  # EFBIG
            assert_terminal_back(self, r)
            last = r.stderr().splitlines()[-1]
            m = NOT_FILED.match(last)
            self.assertIsNotNone(m, r.stderr())
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))
            again = harness.run_plain(shlex.split(m.group(2))[1:], cwd=r.cwd)
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(len(read(os.path.join(r.cwd, "VRTLCHAR.TXT")).split(b"\r\n")), 67)


if __name__ == "__main__":
    harness.main()
