"""The command line of both programs, as a shell user meets it."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness


def tool_path():
    return os.path.join(harness.build_dir(), "tools", "vortel-data")


def run_full(command):
    """Run `command` with standard output on /dev/full."""
    with open("/dev/full", "w") as full:
        return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=full,
                              stderr=subprocess.PIPE, text=True, timeout=30)


class Options(unittest.TestCase):

    def test_help_and_version_in_every_form(self):
        for build in ("fast", "slow"):
            prog = "vortelgen-" + build
            for args in (["--help"], ["-h"], ["--he"], ["-h", "--nope"]):
                with self.subTest(build=build, args=args):
                    p = harness.run_plain(args, build=build)
                    self.assertEqual((p.returncode, p.stderr), (0, ""))
                    self.assertTrue(p.stdout.startswith("Usage: %s [OPTION]...\n" % prog),
                                    p.stdout)
                    self.assertIn("-s, --seed=N", p.stdout)
                    for status in ("3", "70", "100", "129", "130", "143"):
                        self.assertIn("\n  %s " % status, p.stdout)
            for args in (["--version"], ["-V"]):
                with self.subTest(build=build, args=args):
                    p = harness.run_plain(args, build=build)
                    self.assertEqual((p.returncode, p.stderr), (0, ""))
                    self.assertEqual(p.stdout.splitlines()[0],
                                     "%s (vortelgen) 1.3 %s" % (prog, build.upper()))
                    # The licence as LICENSE and the first title page have it.
                    text = " ".join(p.stdout.split())
                    self.assertIn("MIT (Expat) licence: you may copy, change and share it.", text)
                    self.assertIn("NO WARRANTY", text)
                    self.assertIn("not an official product", text)
                    self.assertNotIn("unchanged", text)

    def test_usage_errors_say_what_and_where_to_look(self):
        cases = [
            (["--nope"], "unrecognized option '--nope'"),
            (["-x"], "invalid option -- 'x'"),
            (["extra"], "extra operand 'extra'"),
            (["--", "--seed=1"], "extra operand '--seed=1'"),
            (["--seed"], "option '--seed' requires an argument"),
            (["-s"], "option requires an argument -- 's'"),
            (["--version=2"], "option '--version' doesn't allow an argument"),
            (["--seed", "abc"], "'abc' is not a whole number for --seed"),
            (["--seed", "-4"], "'-4' is not a whole number for --seed"),
            (["--seed=99999999999999999999"],
             "'99999999999999999999' is out of range for --seed (0 to 18446744073709551615)"),
            (["--batch", "2", "--career", "Scout:1,scout:2"],
             "--career names the career 'scout' twice (as 'Scout')"),
            (["--batch", "2", "--career", "Scout", "--career", "Physician:2,Scout:1"],
             "--career names the career 'Scout' twice"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                p = harness.run_plain(args)
                self.assertEqual(p.returncode, 2)
                self.assertEqual(p.stdout, "")
                self.assertEqual(p.stderr.splitlines(),
                                 ["vortelgen-fast: " + problem,
                                  "Try 'vortelgen-fast --help' for more information."])

    def test_seeds_with_leading_zeros_and_double_dash_reach_the_terminal(self):
        # Without a terminal the run stops at the terminal check (after the
        # game data is read): the options themselves were taken.
        for args in (["--seed", "00000000000000000000001"], ["-s", "7", "--"], ["-s7"]):
            with self.subTest(args=args):
                p = harness.run_plain(args, cwd=harness.gamedata_dir())
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stderr.splitlines(),
                                 ["vortelgen-fast: standard input and output must be a terminal"])

    def test_a_leading_zero_seed_makes_the_same_character(self):
        pages = []
        for seed in ("7", "0007"):
            with harness.Run(args=["--seed", seed], rows=25) as r:
                r.answer_until(None)
                self.assertEqual(r.wait_exit(), 0, r.stderr())
                with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
                    pages.append(f.read())
        self.assertEqual(pages[0], pages[1])

    def test_messages_carry_the_name_the_program_was_started_as(self):
        work = tempfile.mkdtemp(prefix="vortelgen-name-")
        self.addCleanup(shutil.rmtree, work)
        link = os.path.join(work, "chargen")
        os.symlink(harness.binary_path("fast"), link)
        p = subprocess.run([link, "--bogus"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(p.returncode, 2)
        self.assertEqual(p.stderr.splitlines()[0], "chargen: unrecognized option '--bogus'")
        p = subprocess.run([link], stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=30, cwd=harness.gamedata_dir())
        self.assertEqual(p.stderr.splitlines(),
                         ["chargen: standard input and output must be a terminal"])
        p = subprocess.run([link], stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=30, cwd=harness.gamedata_dir(),
                           env={"PATH": os.environ.get("PATH", "")})
        self.assertEqual(p.stderr.splitlines(),
                         ["chargen: cannot drive the terminal: TERM is not set"])
        # A run-time error: no data files, found before the terminal is taken.
        with harness.Run(args=["--seed", "2"], rows=25, data=False, binary=link) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 2)
            self.assertTrue(r.stderr().startswith("chargen: runtime error 2: "), r.stderr())
        # And one after the terminal was taken: the save fails.
        with harness.Run(args=["--seed", "2", "-o", "/dev/full"], rows=25, binary=link) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 28)
            self.assertTrue(r.stderr().startswith("chargen: runtime error 28: "), r.stderr())

    def test_standard_output_that_cannot_be_written_fails(self):
        for command in ([harness.binary_path("fast"), "--help"],
                        [harness.binary_path("slow"), "--version"],
                        [tool_path(), "--help"],
                        [tool_path(), "dump", os.path.join(harness.build_dir(), "gamedata",
                                                           "LANGS.DAT")]):
            with self.subTest(command=command[1:]):
                p = run_full(command)
                self.assertEqual(p.returncode, 1)
                name = os.path.basename(command[0])
                self.assertEqual(p.stderr, "%s: write error: No space left on device\n" % name)


class DataTool(unittest.TestCase):

    def test_help_goes_to_standard_output(self):
        for args in (["--help"], ["-h"]):
            with self.subTest(args=args):
                p = subprocess.run([tool_path()] + args, capture_output=True, text=True,
                                   timeout=30)
                self.assertEqual((p.returncode, p.stderr), (0, ""))
                self.assertTrue(p.stdout.startswith("Usage: vortel-data build "), p.stdout)
                self.assertIn("Exit status:", p.stdout)

    def test_wrong_use_points_to_help(self):
        p = subprocess.run([tool_path(), "frobnicate"], capture_output=True, text=True,
                           timeout=30)
        self.assertEqual(p.returncode, 2)
        self.assertEqual(p.stdout, "")
        self.assertEqual(p.stderr.splitlines(), ["vortel-data: 'frobnicate' is not a command",
                                                 "Try 'vortel-data --help' for more information."])


if __name__ == "__main__":
    harness.main()
