"""The character code on the real binary: a run on the terminal made again
with vortelgen --replay (no terminal), page and JSON line byte for byte, and
every code --replay refuses, with its status and its one line."""

import json
import os
import re
import resource
import shutil
import subprocess
import tempfile
import unittest
import zlib

import harness

SUMMARY = re.compile(r"^vortelgen-(?:fast|slow): (.+) appended to (\S+) \((?:page (\d+), )?"
                     r"dice seed (\d+), code ([A-Za-z0-9_-]+), (\d+) answers\)$", re.M)
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
DAMAGED = "the character code is damaged (its checksum or its layout is wrong)"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def rechecked(body):
    """`body` with the 24-bit checksum a code ends in."""
    crc = zlib.crc32(body.encode()) & 0xFFFFFF
    return body + "".join(ALPHABET[(crc >> (6 * i)) & 63] for i in (3, 2, 1, 0))


def bits_of(code):
    """The bits of a code's characters before its checksum."""
    return "".join(format(ALPHABET.index(c), "06b") for c in code[:-4])


def coded(bits):
    """Bits as a code: zeros to the end of the last character, and the checksum."""
    bits += "0" * (-len(bits) % 6)
    return rechecked("".join(ALPHABET[int(bits[i:i + 6], 2)] for i in range(0, len(bits), 6)))


def gamma(n):
    return "0" * (n.bit_length() - 1) + format(n, "b")


def day_at(bits):
    """Where the day begins: after the format, the build word and the seed."""
    return 14 + max(int(bits[7:14], 2) - 1, 0)


def day_of(code):
    """The code's (month, day, year)."""
    bits = bits_of(code)
    at = day_at(bits)
    return int(bits[at + 14:at + 18], 2), int(bits[at + 18:at + 23], 2), int(bits[at:at + 14], 2)


def with_day(code, month, day, year):
    """`code` with another day, its checksum made again."""
    bits = bits_of(code)
    at = day_at(bits)
    return coded(bits[:at] + format(year, "014b") + format(month, "04b") + format(day, "05b")
                 + bits[at + 23:])


def with_keys(code, runs):
    """`code`'s head with other keys: runs of (its bits, how many times)."""
    bits = bits_of(code)
    at = day_at(bits) + 23 + 32
    return coded(bits[:at] + gamma(len(runs) + 1) + "".join(k + gamma(n) for k, n in runs))


UP, ENTER = "100", "101"
BOUND = 2 ** 16  # the most key bytes a code holds (MOSTCODEKEYS)


def key_runs(code):
    """The runs of keys of a code: for each, its bits and how many key bytes
    it stands for."""
    bits = bits_of(code)
    at = day_at(bits) + 23 + 32

    def count():  # an Elias gamma number
        nonlocal at
        zeros = 0
        while bits[at + zeros] == "0":
            zeros += 1
        n = int(bits[at + zeros:at + 2 * zeros + 1], 2)
        at += 2 * zeros + 1
        return n
    runs = []
    for _ in range(count() - 1):
        start = at
        kind = next(k for k in ("00", "01", "100", "101", "1100", "1101", "1110", "1111")
                    if bits.startswith(k, at))
        at += len(kind)
        if kind == "1101":  # a text: its length, then 7 bits a character
            n = count()
            at += 7 * n
            runs.append((bits[start:at], n))
            continue
        if kind in ("1110", "1111"):
            at += 8
        n = count()
        runs.append((bits[start:at], n if kind in ("101", "1110") else 2 * n))
    return runs


def with_runs(code, runs):
    """`code`'s head with the runs of keys given as their bits."""
    bits = bits_of(code)
    at = day_at(bits) + 23 + 32
    return coded(bits[:at] + gamma(len(runs) + 1) + "".join(runs))


def idled(code, letters):
    """A batch code whose spending screen is given `letters` idle letters
    before its last answer ("q", "y": the code's last run, a text), and the
    key bytes of the code that makes."""
    runs = key_runs(code)
    last, n = runs[-1]
    assert last.startswith("1101"), "the code does not end in a text"
    text = "x" * letters + "".join(chr(int(last[-7 * n:][7 * i:7 * i + 7], 2))
                                   for i in range(n))
    run = "1101" + gamma(len(text)) + "".join(format(ord(c), "07b") for c in text)
    return (with_runs(code, [b for b, _ in runs[:-1]] + [run]),
            sum(k for _, k in runs) + letters)


MEMORY = 256 << 20  # a replay needs less than a quarter of it


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def replay(cwd, *args, build="fast", preexec_fn=None):
    return subprocess.run([harness.binary_path(build), *args], cwd=cwd,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=120, env=dict(os.environ, VORTEL_DATA=""),
                          preexec_fn=preexec_fn)


class ReplayOfARun(unittest.TestCase):

    def test_a_terminal_run_is_made_again_from_its_code(self):
        with harness.Run(args=["--json", "first.jsonl", "-o", "first.txt"], rows=25,
                         build="slow") as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            r.wait_for("vortelgen-e2e: exited")
            m = SUMMARY.search(r.joined_text())
            self.assertIsNotNone(m, r.joined_text())
            code = m.group(5)
            first = read(os.path.join(r.cwd, "first.txt"))
            line = read(os.path.join(r.cwd, "first.jsonl"))
            self.assertIn(b'"code":"%s"' % code.encode(), line)
            # Made again by the other build: the page keeps the run's title line.
            again = replay(r.cwd, "--replay", code, "--output", "again.txt",
                           "--json", "again.jsonl")
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(again.stderr, "")
            self.assertEqual(read(os.path.join(r.cwd, "again.txt")), first)
            self.assertEqual(read(os.path.join(r.cwd, "again.jsonl")), line)
            m2 = SUMMARY.search(again.stdout.replace("vortelgen-fast", "vortelgen-slow"))
            self.assertIsNotNone(m2, again.stdout)
            self.assertEqual((m2.group(1), m2.group(3), m2.group(4), m2.group(5)),
                             (m.group(1), "1", m.group(4), code))
            self.assertEqual(m2.group(2), os.path.join(r.cwd, "again.txt"))


class TakeBack(unittest.TestCase):

    def test_the_last_answer_is_asked_again_on_the_terminal(self):
        # This batch character's last answer is its name.
        with harness.Run(args=["--batch", "1", "--seed", "4", "--json", "made.jsonl",
                               "-o", "made.txt"], rows=25) as made:
            self.assertEqual(made.wait_exit(), 0, made.stderr())
            with open(os.path.join(made.cwd, "made.jsonl"), encoding="utf-8") as f:
                code = json.loads(f.read())["code"]
            first = read(os.path.join(made.cwd, "made.txt")).split(b"\r\n")
        with harness.Run(args=["--replay", code, "--take-back", "1"], rows=25) as r:
            screen = r.wait_for("Character's Name")
            self.assertEqual(screen[0].split()[:3], ["VORTEL", "Character", "Generator"])
            r.type("Ada Lane")
            r.keys("Enter")
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            r.wait_for("vortelgen-e2e: exited")
            m = SUMMARY.search(r.joined_text())
            self.assertIsNotNone(m, r.joined_text())
            self.assertEqual((m.group(1), m.group(4)), ("Ada Lane", "4"))
            self.assertNotEqual(m.group(5), code)
            page = read(os.path.join(r.cwd, "VRTLCHAR.TXT")).split(b"\r\n")
        # The same character but for the name the user gave.
        self.assertTrue(page[3].startswith(b"Ada Lane "), page[3])
        self.assertEqual(page[:3] + page[4:], first[:3] + first[4:])

    def test_more_than_the_code_holds_is_refused(self):
        with harness.Run(args=["--batch", "1", "--seed", "5", "--json", "made.jsonl"],
                         rows=25) as made:
            self.assertEqual(made.wait_exit(), 0, made.stderr())
            with open(os.path.join(made.cwd, "made.jsonl"), encoding="utf-8") as f:
                code = json.loads(f.read())["code"]
            r = replay(made.cwd, "--replay", code, "--take-back", "9999")
        self.assertEqual(r.returncode, 2)
        self.assertRegex(r.stderr, r"^vortelgen-fast: the character code holds \d+ answers: "
                                   r"--take-back 9999 is more than that\n$")


    def test_the_line_after_a_run_counts_the_answers_take_back_takes_back(self):
        with harness.Run(args=["--seed", "21", "-o", "first.txt"], rows=25) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            r.wait_for("vortelgen-e2e: exited")
            m = SUMMARY.search(r.joined_text())
            self.assertIsNotNone(m, r.joined_text())
            code, held = m.group(5), int(m.group(6))
            self.assertGreaterEqual(held, 10)
            first = read(os.path.join(r.cwd, "first.txt"))
            over = replay(r.cwd, "--replay", code, "--take-back", str(held + 1))
        self.assertEqual((over.returncode, over.stdout), (2, ""))
        self.assertEqual(over.stderr, "vortelgen-fast: the character code holds %d answers: "
                                      "--take-back %d is more than that\n" % (held, held + 1))
        # Every answer taken back: the run starts again at the first question,
        # and the same answers make the same character, with the same count.
        with harness.Run(args=["--replay", code, "--take-back", str(held), "-o", "again.txt"],
                         rows=25) as r:
            r.wait_for("Select which Career/Skill Database")
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            r.wait_for("vortelgen-e2e: exited")
            m2 = SUMMARY.search(r.joined_text())
            self.assertIsNotNone(m2, r.joined_text())
            self.assertEqual((m2.group(1), m2.group(4), m2.group(6)),
                             (m.group(1), "21", str(held)))
            self.assertEqual(read(os.path.join(r.cwd, "again.txt")), first)


class Refusals(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-replay-")
        self.addCleanup(shutil.rmtree, self.dir)
        gamedata = os.path.join(harness.build_dir(), "gamedata")
        for name in os.listdir(gamedata):
            shutil.copy(os.path.join(gamedata, name), self.dir)
        r = replay(self.dir, "--batch", "1", "--seed", "12", "--json", "made.jsonl",
                   "-o", "made.txt")
        self.assertEqual(r.returncode, 0, r.stderr)
        m = re.search(r'"code":"([^"]+)"', read(os.path.join(self.dir, "made.jsonl")).decode())
        self.code = m.group(1)

    def refused(self, args, message, status=2):
        r = replay(self.dir, *args)
        self.assertEqual(r.returncode, status, r.stderr)
        self.assertEqual(r.stdout, "")
        self.assertEqual(r.stderr.splitlines()[0], "vortelgen-fast: " + message)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "VRTLCHAR.TXT")))

    def test_the_code_makes_the_batch_character_again(self):
        r = replay(self.dir, "--replay", self.code, "--json", "again.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(read(os.path.join(self.dir, "VRTLCHAR.TXT")),
                         read(os.path.join(self.dir, "made.txt")))
        self.assertEqual(read(os.path.join(self.dir, "again.jsonl")),
                         read(os.path.join(self.dir, "made.jsonl")))

    def test_damaged_codes(self):
        changed = self.code[:9] + ("B" if self.code[9] != "B" else "C") + self.code[10:]
        for what, code in (("a changed character", changed),
                           ("a cut code", self.code[:-3]),
                           ("a character outside the alphabet", self.code[:5] + "*" + self.code[6:]),
                           ("an empty code", "")):
            with self.subTest(what):
                self.refused(["--replay", code], DAMAGED)

    def test_hostile_codes_with_right_checksums(self):
        # Each is refused with the one line, in 256 MB of address space,
        # before anything is filed.
        self.assertEqual(with_day(self.code, *day_of(self.code)), self.code)
        for what, code in (
                ("Up (2^22 - 1) times then Enter 2^62 times",
                 with_keys(self.code, [(UP, 2 ** 22 - 1), (ENTER, 2 ** 62)])),
                ("Enter 2^22 times", with_keys(self.code, [(ENTER, 2 ** 22)])),
                ("Enter as many times as a code holds", with_keys(self.code, [(ENTER, BOUND)])),
                ("the answers and idle letters, a key byte more than a code holds",
                 idled(self.code, BOUND + 1 - idled(self.code, 0)[1])[0]),
                ("month 15", with_day(self.code, 15, 31, 2027)),
                ("February 30", with_day(self.code, 2, 30, 2027)),
                ("day 0", with_day(self.code, 1, 0, 2027)),
                ("month 0 of year 1", with_day(self.code, 0, 1, 1)),
                ("year 16383", with_day(self.code, 12, 31, 16383)),
                ("February 29 of 2027", with_day(self.code, 2, 29, 2027))):
            with self.subTest(what):
                r = replay(self.dir, "--replay", code, "--json", "again.jsonl",
                           preexec_fn=None if harness.sanitized() else limit_memory)
                self.assertEqual((r.returncode, r.stdout, r.stderr),
                                 (2, "", "vortelgen-fast: " + DAMAGED + "\n"))
                self.assertFalse(os.path.exists(os.path.join(self.dir, "VRTLCHAR.TXT")))
                self.assertFalse(os.path.exists(os.path.join(self.dir, "again.jsonl")))
        # A leap year's February 29 makes the character again, on that day.
        r = replay(self.dir, "--replay", with_day(self.code, 2, 29, 2028))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"2-29-2028", read(os.path.join(self.dir, "VRTLCHAR.TXT")))

    def test_a_code_of_as_many_keys_as_it_holds_makes_its_run_again(self):
        # Letters that a spending screen passes over, up to the bound.
        code, keys = idled(self.code, BOUND - idled(self.code, 0)[1])
        self.assertEqual(keys, BOUND)
        r = replay(self.dir, "--replay", code, preexec_fn=None if harness.sanitized() else limit_memory)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        # The idle letters are no answers: the count is the code's it was made from.
        self.assertRegex(r.stdout, r", code %s, \d+ answers\)\n$" % re.escape(code))
        self.assertEqual(read(os.path.join(self.dir, "VRTLCHAR.TXT")),
                         read(os.path.join(self.dir, "made.txt")))

    def test_a_code_of_a_newer_format(self):
        newer = rechecked("E" + self.code[1:-4])
        self.refused(["--replay", newer],
                     "the character code is of a newer format than this program reads "
                     "(format 3); a newer vortelgen makes it again")

    def test_a_code_made_with_other_game_data_names_the_data_folder(self):
        house = os.path.join(self.dir, "house")
        os.mkdir(house)
        for name in os.listdir(self.dir):
            if name.endswith(".DAT"):
                shutil.copy(os.path.join(self.dir, name), house)
        with open(os.path.join(house, "EARTHNAT.DAT"), "ab") as f:
            f.write(b"\r\n")
        self.refused(["--replay", self.code, "--data", house],
                     "the character code was made with other game data than the data in "
                     + house)

    def test_replay_goes_with_neither_batch_nor_seed(self):
        self.refused(["--replay", self.code, "--batch", "2"],
                     "--replay and --batch cannot go together")
        self.refused(["--seed", "4", "--replay", self.code],
                     "--replay takes the seed from its code: --seed cannot go with it")
        self.refused(["--take-back", "1"], "--take-back goes with --replay")


if __name__ == "__main__":
    unittest.main()
