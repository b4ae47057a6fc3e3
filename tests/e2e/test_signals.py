"""Signals on the real binary: whatever a user or the system sends, the
terminal comes back as it was; a file grown past the size limit is a failed
write like any other."""

import os
import signal
import unittest

import harness
from screens import assert_terminal_back, to_edition_menu

# Signals whose default ends the process, beyond Ctrl-C's SIGINT and the
# SIGTERM and SIGHUP of test_spine.
STOP_SIGNALS = ["SIGQUIT", "SIGPIPE", "SIGUSR1", "SIGUSR2", "SIGALRM",
                "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGIO", "SIGPWR"]


class SignalsFromOutside(unittest.TestCase):

    def test_every_stop_signal_gives_the_terminal_back(self):
        for name in STOP_SIGNALS:
            sig = getattr(signal, name)
            with self.subTest(signal=name), harness.Run(rows=25) as r:
                to_edition_menu(r)
                os.kill(r.program_pid(), sig)
                self.assertEqual(r.wait_exit(), 128 + sig, r.dump())
                assert_terminal_back(self, r)
                before, after = r.stty()
                self.assertEqual(before, after)
                self.assertEqual(r.flag("alternate_on"), "0")
                self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    def test_a_fault_gives_the_terminal_back_and_keeps_its_default(self):
        # SIGSEGV sent from outside: the terminal is put back, then the
        # signal ends the process as it would have (the shell sees 128 + 11).
        # No core file: `ulimit -c 0`.
        with harness.Run(rows=25, ulimit="-c 0") as r:
            to_edition_menu(r)
            os.kill(r.program_pid(), signal.SIGSEGV)
            status = r.wait_exit()
            # (A sanitizer build's own fault report ends it with status 1.)
            self.assertIn(status, (128 + signal.SIGSEGV, 1), r.dump())
            before, after = r.stty()
            self.assertEqual(before, after)
            self.assertEqual(r.flag("alternate_on"), "0")


class AfterTheProgram(unittest.TestCase):

    def test_keys_that_signal_once_the_terminal_is_given_back_leave_the_status(self):
        # A storm's Ctrl-\ or Ctrl-Z can arrive just as the program ends and
        # the terminal makes signals of keys again: the signal reaches the
        # harness's shell too, which must still report how the program ended.
        for sig in ("QUIT", "TSTP", "INT"):
            with self.subTest(signal=sig), harness.Run(
                    binary="/bin/sh", args=["-c", "kill -%s 0; exit 7" % sig]) as r:
                status = r.wait_exit()
                self.assertIn(status, (7, 128 + getattr(signal, "SIG" + sig)))


class FileSizeLimit(unittest.TestCase):

    def test_a_page_past_the_file_size_limit_is_a_failed_write(self):
        # `ulimit -f 1`: the page does not fit; the write fails with EFBIG
        # instead of the signal killing the program with the terminal raw.
        with harness.Run(args=["--seed", "3"], rows=25, ulimit="-f 1") as r:
            r.answer_until(None)
            status = r.wait_exit()
            self.assertEqual(status, 27, r.dump() + r.stderr())  # EFBIG
            self.assertIn("VRTLCHAR.TXT: File too large", r.stderr())
            before, after = r.stty()
            self.assertEqual(before, after)
            self.assertEqual(r.flag("alternate_on"), "0")


if __name__ == "__main__":
    harness.main()
