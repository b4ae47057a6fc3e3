"""A short key storm on the real binary: random keys of every kind, sent as
raw bytes (split sequences and bytes that decode to nothing among them), and
resizes; the program must come through it, finish its run when answered and
save exactly one page.

A seed makes the same storm however busy the machine is: the program waits
a minute for the rest of a split key (a slow machine can put longer than the
usual wait between the two writes), and each resize comes when the program
has taken every key before it and is taken before the next key."""

import os
import random
import signal
import sys
import unittest

import harness
from screens import CONTINUE, KEYS_PAGE

STORM_KEYS = 400

KINDS = [
    (25, ["0d"]),                                          # Enter
    (20, ["1b4f41", "1b4f42", "1b4f43", "1b4f44"]),        # arrows
    (10, ["71", "79", "6e", "65"]),                        # q y n e
    (10, ["30", "35", "39", "2d", "2e", "20", "41", "7a"]),
    (5, ["0a", "08", "09", "18", "7f", "00", "1c"]),       # control bytes
    (5, ["1b5b357e", "1b5b367e", "1b4f50", "1b5b31357e", "1b5b313b3241"]),
    (5, ["ff", "c341", "eda080", "c0af", "80"]),           # decode to nothing
    (5, ["c3a9", "e282ac", "e4b880", "f09f9880"]),         # characters
    (5, ["split"]),                                        # one key, two writes
    (3, ["1b5b39397e", "1b5b5b41", "1b4f7a", "1b78"]),     # unknown sequences
    (2, ["resize"]),
]


def storm_seed():
    return int(os.environ.get("VORTEL_STORM_SEED") or random.SystemRandom().randrange(2**32))


def finish(run):
    """Answer the rest of the run; a roll or term-length field (two
    characters wide) gets a 4, which both take."""
    while not run.exited():
        run.answer_until("[__]")
        if run.exited():
            return
        screen = run.text()
        run.type("4")
        run.keys("Enter")
        run.wait_until(lambda: run.text() != screen or run.exited(),
                       "the entry to be taken")


class KeyStorm(unittest.TestCase):

    def test_random_keys_then_a_finished_run(self):
        # In a UTF-8 locale and in the C locale, where no byte above 127 is
        # a character.
        for locale in ("C.UTF-8", "C"):
            with self.subTest(locale=locale):
                self.storm(locale)

    def storm(self, locale):
        seed = storm_seed()
        rng = random.Random(seed)
        where = "storm seed %d (VORTEL_STORM_SEED=%d repeats it)" % (seed, seed)
        # Said before the first key, so that a storm that never ends can be
        # repeated too.
        print("key storm in %s: %s" % (locale, where), file=sys.stderr, flush=True)
        weights = [w for w, _ in KINDS]
        with harness.Run(args=["--seed", str(seed % 1000)], rows=25,
                         env={"LC_ALL": locale, "ESCDELAY": "60000"}) as r:
            r.wait_for(CONTINUE)
            r.wait_quiet()
            for _ in range(STORM_KEYS):
                if r.exited():
                    break
                choice = rng.choice(rng.choices(KINDS, weights)[0][1])
                if choice == "resize":
                    r.wait_quiet()
                    if rng.random() < 0.5:
                        r.resize(rng.randrange(40, 80), rng.randrange(10, 25))
                    else:
                        r.resize(80, 25)
                    r.wait_quiet()
                elif choice == "split":
                    whole = rng.choice(["1b4f41", "1b5b367e", "c3a9", "e282ac"])
                    cut = 2 * rng.randrange(1, len(whole) // 2)
                    r.send_hex(*[whole[i:i + 2] for i in range(0, cut, 2)])
                    r.send_hex(*[whole[i:i + 2] for i in range(cut, len(whole), 2)])
                else:
                    r.send_hex(*[choice[i:i + 2] for i in range(0, len(choice), 2)])
            r.wait_quiet()
            r.resize(80, 25)
            finish(r)
            status = r.wait_exit(timeout=60)
            self.assertEqual(status, 0, where + "\n" + r.dump() + r.stderr())
            with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
                saved = f.read()
            self.assertTrue(saved.endswith(b"\r\n"), where)
            self.assertEqual(saved.count(b"\r\n"), 66, where)
            before, after = r.stty()
            self.assertEqual(before, after, where)


class KeepingInStep(unittest.TestCase):

    def test_a_key_sent_before_a_resize_is_taken_at_the_size_it_was_sent_at(self):
        # A busy machine may not run the program between a key and a resize
        # sent after it (here it is stopped meanwhile).  Then the program
        # takes the resize first and drops the key, as the screen is too
        # small, unless the resize waits until the key has been taken.
        with harness.Run(rows=25) as r:
            r.wait_for(CONTINUE)
            r.wait_quiet()
            pid = r.program_pid()
            os.kill(pid, signal.SIGSTOP)
            try:
                r.send_hex("0d")
                r.wait_until(lambda: r.unread_input() == 1, "Enter in the terminal")
                self.assertFalse(r.is_quiet())
            finally:
                os.kill(pid, signal.SIGCONT)
            r.wait_quiet()
            r.resize(40, 10)
            r.wait_quiet()
            r.resize(80, 25)
            r.wait_for(KEYS_PAGE)


if __name__ == "__main__":
    harness.main()
