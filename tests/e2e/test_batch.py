"""Characters in bulk and as data: vortelgen --batch, --json in both modes,
checked against the JSON Schema, and vortel-data sheets reading the pages
back."""

import errno
import json
import os
import pty
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import jsonschema

import game_facts
import harness

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = os.path.normpath(os.path.join(HERE, "..", "..", "docs", "character.schema.json"))
SHEET_FIXTURES = os.path.normpath(os.path.join(HERE, "..", "fixtures", "sheet"))
PAGE_BYTES_MIN = 66 * 2  # 66 lines, each at least its CR LF


def validator():
    with open(SCHEMA) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def data_tool():
    return os.path.join(harness.build_dir(), "tools", "vortel-data")


def json_lines(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


def pages(path):
    """The pages of a sheet file, each a list of its 66 lines."""
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    assert lines[-1] == b"", "the file does not end with a line end"
    lines = lines[:-1]
    assert len(lines) % 66 == 0, "%d lines are not whole pages" % len(lines)
    return [lines[i:i + 66] for i in range(0, len(lines), 66)]


def read_back(path, *options):
    return subprocess.run([data_tool(), "sheets", *options, path],
                          capture_output=True, text=True, timeout=120)


def changed_pages():
    """The cases of tests/fixtures/sheet/page_rows.txt: (name, page bytes,
    the fault or None), each page readable_page.txt with its rows changed."""
    with open(os.path.join(SHEET_FIXTURES, "readable_page.txt"), "rb") as f:
        good = f.read().split(b"\n")[:-1]
    cases = []
    with open(os.path.join(SHEET_FIXTURES, "page_rows.txt"), "rb") as f:
        for line in f.read().split(b"\n"):
            if not line or line.startswith(b"#"):
                continue
            if line.startswith(b"== "):
                cases.append([line[3:].decode(), list(good), None])
            elif line.startswith(b"fault: "):
                cases[-1][2] = line[7:].decode()
            elif line != b"reads":
                row, text = line.split(b"|", 1)
                cases[-1][1][int(row) - 1] = text
    return [(name, b"".join(l + b"\r\n" for l in rows), fault) for name, rows, fault in cases]


def without_run_facts(obj):
    obj = dict(obj)
    for key in ("version", "edition", "seed", "code"):
        obj[key] = None
    return obj


class InDataFolder(unittest.TestCase):
    """Each test runs the program in a fresh folder holding the game data."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-batch-")
        self.addCleanup(shutil.rmtree, self.dir)
        gamedata = os.path.join(harness.build_dir(), "gamedata")
        for name in os.listdir(gamedata):
            shutil.copy(os.path.join(gamedata, name), self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_batch(self, *args, timeout=120):
        e = dict(os.environ)
        return subprocess.run([harness.binary_path("fast"), *args], cwd=self.dir, env=e,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)


class Batch(InDataFolder):

    def test_pages_and_json_lines_agree_and_follow_the_schema(self):
        r = self.run_batch("--batch", "40", "--seed", "1000", "--json", "chars.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, "")
        self.assertEqual(r.stderr.strip().splitlines(),
                         ["vortelgen-fast: 40 characters appended to VRTLCHAR.TXT and "
                          "chars.jsonl (dice seeds 1000 to 1039)"])
        sheets = pages(self.path("VRTLCHAR.TXT"))
        self.assertEqual(len(sheets), 40)
        objects = json_lines(self.path("chars.jsonl"))
        self.assertEqual(len(objects), 40)
        v = validator()
        for obj in objects:
            v.validate(obj)
        self.assertEqual([o["seed"] for o in objects], list(range(1000, 1040)))
        self.assertEqual({o["edition"] for o in objects}, {"rulebook"})
        # The independent reader sees on each page what the JSON line says.
        back = read_back(self.path("VRTLCHAR.TXT"))
        self.assertEqual(back.returncode, 0, back.stderr)
        read = [json.loads(line) for line in back.stdout.splitlines()]
        self.assertEqual(len(read), 40)
        for obj, page in zip(objects, read):
            v.validate(page)
            self.assertEqual(without_run_facts(obj), page)

    def test_the_data_tool_sums_up_a_batch(self):
        self.assertEqual(self.run_batch("--batch", "300", "--seed", "5",
                                        "--json", "c.jsonl").returncode, 0)
        r = read_back(self.path("VRTLCHAR.TXT"), "--stats")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        sections = r.stdout.split("\n\n")
        self.assertEqual(sections[0], "Characters: 300")
        headings = [s.split()[0] for s in sections[1:]]
        self.assertEqual(headings, ["Career", "Gender", "Homeworld", "Home", "Nation", "Age",
                                    "Best"])
        # Each section but the careers and the ages counts every character
        # once, and the counts are those of the JSON lines.
        objects = json_lines(self.path("c.jsonl"))
        for section in sections[2:6]:
            counts = [int(line.split()[-2]) for line in section.splitlines()[1:]]
            self.assertEqual(sum(counts), 300, section)
        # A character counts for each skill at its highest level.
        best = {}
        for o in objects:
            top = max((s["level"] for s in o["skills"]), default=None)
            for s in o["skills"]:
                if s["level"] == top:
                    best[s["name"]] = best.get(s["name"], 0) + 1
        shown_best = {line[:36].strip(): int(line.split()[-2])
                      for line in sections[7].splitlines()[1:]}
        self.assertEqual(sum(shown_best.values()), sum(best.values()))
        for name, n in shown_best.items():
            if not name.endswith(" others)"):
                self.assertEqual(n, best[name], name)
        rows = {line[:36].strip(): line.split()[-2]
                for line in sections[2].splitlines()[1:]}
        self.assertEqual(rows, {g: str(sum(o["gender"] == g for o in objects))
                                for g in ("Male", "Female")})
        careers = {line[:36].strip(): int(line.split()[-3]) for line in
                   sections[1].splitlines()[1:]}
        first = {}
        for o in objects:
            first[o["careers"][0]["name"]] = first.get(o["careers"][0]["name"], 0) + 1
        self.assertEqual(careers, {c: first.get(c, 0) for c in careers})

    def test_the_same_seed_makes_the_same_batch_and_options_hold(self):
        args = ("--batch", "25", "--seed", "77", "--edition", "extended", "--gender",
                "female", "--homeworld", "frontier", "--career", "Scout", "--player",
                "Game Master", "--json", "c.jsonl")
        self.assertEqual(self.run_batch(*args).returncode, 0)
        os.rename(self.path("VRTLCHAR.TXT"), self.path("first.txt"))
        os.rename(self.path("c.jsonl"), self.path("first.jsonl"))
        self.assertEqual(self.run_batch(*args).returncode, 0)
        with open(self.path("first.txt"), "rb") as a, open(self.path("VRTLCHAR.TXT"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        objects = json_lines(self.path("c.jsonl"))
        self.assertEqual(json_lines(self.path("first.jsonl")), objects)
        for o in objects:
            self.assertEqual((o["edition"], o["gender"], o["homeworldCategory"], o["player"],
                              o["careers"][0]["name"]),
                             ("extended", "Female", "Frontier", "Game Master", "Scout"))

    def test_batches_without_a_seed_share_no_character_and_each_can_be_made_again(self):
        for _ in range(2):
            self.assertEqual(self.run_batch("--batch", "3", "--json", "c.jsonl").returncode, 0)
        seeds = [o["seed"] for o in json_lines(self.path("c.jsonl"))]
        self.assertEqual(len(set(seeds)), 6)
        self.assertEqual(seeds[1], seeds[0] + 1)
        sheets = pages(self.path("VRTLCHAR.TXT"))
        # The fifth character alone, from its own seed: the same page.
        os.rename(self.path("VRTLCHAR.TXT"), self.path("all.txt"))
        self.assertEqual(self.run_batch("--batch", "1", "--seed", str(seeds[4])).returncode, 0)
        self.assertEqual(pages(self.path("VRTLCHAR.TXT")), [sheets[4]])

    def test_a_full_file_keeps_only_whole_pages(self):
        # A file size limit stands in for a full disk: the page that does
        # not fit is cut back, the batch stops with the system's error.
        limit = 10 * 1000 + 1234

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        r = subprocess.run([harness.binary_path("fast"), "--batch", "1000", "--seed", "4"],
                           cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=120, preexec_fn=small_files)
        self.assertEqual(r.returncode, errno.EFBIG, r.stderr)
        written = len(pages(self.path("VRTLCHAR.TXT")))
        self.assertGreater(written, 0)
        self.assertIn("cannot write VRTLCHAR.TXT: File too large", r.stderr)
        self.assertIn("%d characters written before the error" % written, r.stderr)

    def test_a_full_json_file_keeps_whole_lines_and_the_count_of_both(self):
        # The lines are longer than the pages, by a tenth or so: over a few
        # dozen characters the JSON file fills first.
        limit = 50 * 1000 + 1234

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        r = subprocess.run([harness.binary_path("fast"), "--batch", "1000", "--seed", "4",
                            "--json", "c.jsonl"],
                           cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=120, preexec_fn=small_files)
        self.assertEqual(r.returncode, errno.EFBIG, r.stderr)
        self.assertIn("cannot write c.jsonl: File too large", r.stderr)
        with open(self.path("c.jsonl"), "rb") as f:
            self.assertTrue(f.read().endswith(b"}\n"))
        written = len(json_lines(self.path("c.jsonl")))
        self.assertGreater(written, 0)
        self.assertIn("%d characters written before the error" % written, r.stderr)
        # The page of the character whose line did not fit was taken out again.
        self.assertEqual(len(pages(self.path("VRTLCHAR.TXT"))), written)

    def test_a_page_starts_on_a_line_of_its_own(self):
        with open(self.path("VRTLCHAR.TXT"), "wb") as f:
            f.write(b"notes without a line end")
        self.assertEqual(self.run_batch("--batch", "2", "--seed", "8").returncode, 0)
        with open(self.path("VRTLCHAR.TXT"), "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"notes without a line end\r\n \r\n"), data[:60])
        self.assertEqual(data.count(b"\r\n"), 1 + 2 * 66)

    def test_a_named_pipe_nobody_reads_is_refused_at_once(self):
        os.mkfifo(self.path("pipe"))
        r = self.run_batch("--batch", "2", "--output", "pipe", timeout=30)
        self.assertEqual(r.returncode, errno.ENXIO, r.stderr)
        self.assertIn("named pipe that no program is reading", r.stderr)

    def test_an_unknown_career_is_a_usage_error_listing_the_careers(self):
        r = self.run_batch("--batch", "3", "--career", "Astronaut")
        self.assertEqual(r.returncode, 2)
        self.assertIn("no career named 'Astronaut'", r.stderr)
        self.assertIn("\n  Scout\n", r.stderr)
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def test_batch_options_without_a_batch_and_bad_values_are_refused(self):
        for args, said in [(("--gender", "male"), "go with --batch"),
                           (("--batch", "0"), "is not a count"),
                           (("--batch", "2", "--homeworld", "moon"), "core or frontier"),
                           (("--batch", "2", "--player", "x" * 27), "at most 26")]:
            r = self.run_batch(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(said, r.stderr, args)

    def test_a_missing_file_of_the_batch_stops_before_any_page(self):
        for name in ("NAMES.DAT", "APTITUDE.DAT"):
            with self.subTest(file=name):
                os.rename(self.path(name), self.path(name + ".away"))
                try:
                    r = self.run_batch("--batch", "3")
                finally:
                    os.rename(self.path(name + ".away"), self.path(name))
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(name, r.stderr)
                self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def assert_refused_before_any_page(self, r, message):
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertEqual(r.stderr.splitlines(), ["vortelgen-fast: runtime error 3: " + message])
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
        self.assertFalse(os.path.exists(self.path("chars.jsonl")))

    def test_a_list_of_printable_garbage_stops_the_batch_as_the_check_reports_it(self):
        for name, seed, refusal in [("CLNYLIST.DAT", 1, game_facts.garbage_colony_refusal),
                                    ("EARTHNAT.DAT", 2, game_facts.garbage_nation_refusal)]:
            with self.subTest(name):
                shutil.copy(os.path.join(harness.build_dir(), "gamedata", name),
                            self.path(name + ".good"))
                message = refusal(game_facts.write_garbage(self.path(name), seed))
                r = self.run_batch("--batch", "5", "--seed", "1", "--json", "chars.jsonl")
                self.assert_refused_before_any_page(r, message)
                # The data tool lists the very same fault among its own.
                check = subprocess.run([data_tool(), "check", self.dir], capture_output=True,
                                       text=True, timeout=120)
                self.assertEqual(check.returncode, 1, check.stderr)
                self.assertIn(message, check.stdout.splitlines())
                os.replace(self.path(name + ".good"), self.path(name))

    def test_an_empty_names_file_stops_the_batch_before_any_page(self):
        open(self.path("NAMES.DAT"), "wb").close()
        r = self.run_batch("--batch", "5", "--seed", "1", "--json", "chars.jsonl")
        self.assert_refused_before_any_page(r, "NAMES.DAT: no name after the heading line")

    def test_names_for_men_only_serve_a_batch_of_men_only(self):
        with open(self.path("NAMES.DAT"), "rb") as f:
            lines = f.read().split(b"\r\n")
        with open(self.path("NAMES.DAT"), "wb") as f:
            f.write(b"\r\n".join(l for l in lines if not l.startswith(b"F ")))
        r = self.run_batch("--batch", "5", "--seed", "1", "--json", "chars.jsonl")
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertRegex(r.stderr, r'^vortelgen-fast: runtime error 3: NAMES\.DAT: the '
                                   r'(list "[^"]+"|mixed list "\*") has no given names of '
                                   r'women(, and names .*)?\n$')
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
        r = self.run_batch("--batch", "5", "--seed", "1", "--gender", "male", "--json",
                           "chars.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        objects = json_lines(self.path("chars.jsonl"))
        self.assertEqual(len(objects), 5)
        self.assertTrue(all(o["name"] and o["gender"] == "Male" for o in objects), objects)

    def test_a_stop_signal_ends_after_a_whole_page_and_says_how_many(self):
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            with self.subTest(signal=sig.name):
                out = self.path("VRTLCHAR.TXT")
                if os.path.exists(out):
                    os.unlink(out)
                p = subprocess.Popen([harness.binary_path("fast"), "--batch", "100000000",
                                      "--seed", "5"], cwd=self.dir, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                deadline = time.monotonic() + 60
                while not (os.path.exists(out) and os.path.getsize(out) > 100 * PAGE_BYTES_MIN):
                    self.assertLess(time.monotonic(), deadline, "no pages written")
                    time.sleep(0.05)
                p.send_signal(sig)
                _, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, status, err)
                written = len(pages(out))
                self.assertIn("interrupted: %d of 100000000 characters appended to VRTLCHAR.TXT "
                              "(dice seeds 5 to %d)" % (written, 4 + written), err)

    def test_pages_go_to_standard_output_with_a_dash(self):
        r = self.run_batch("--batch", "3", "--seed", "11", "-o", "-", "--json", "c.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(),
                         ["vortelgen-fast: 3 characters appended to standard output and "
                          "c.jsonl (dice seeds 11 to 13)"])
        self.assertEqual(r.stdout.count("\n"), 3 * 66)
        self.assertEqual(len(json_lines(self.path("c.jsonl"))), 3)
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
        both = self.run_batch("--batch", "3", "-o", "-", "--json", "-")
        self.assertEqual(both.returncode, 2)
        self.assertEqual(both.stdout, "")

    def test_seeds_past_the_last_one_are_refused_not_wrapped(self):
        last = "18446744073709551615"
        r = self.run_batch("--batch", "2", "--seed", last)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr.splitlines(),
                         ["vortelgen-fast: --batch 2 from --seed %s would need seeds past %s, "
                          "the last there is" % (last, last)])
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
        one = self.run_batch("--batch", "1", "--seed", last)
        self.assertEqual(one.returncode, 0, one.stderr)
        self.assertIn("(dice seed %s)" % last, one.stderr)


class Progress(InDataFolder):

    def test_a_long_batch_shows_progress_on_a_terminal_and_clears_it(self):
        # A batch too long to finish: it is stopped once the progress shows.
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        p = subprocess.Popen([harness.binary_path("fast"), "--batch", "1000000000", "--seed",
                              "3"], cwd=self.dir, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=slave)
        os.close(slave)
        self.addCleanup(p.kill)
        seen = b""

        def read_until(needle):
            nonlocal seen
            deadline = time.monotonic() + 60
            while needle not in seen:
                self.assertLess(time.monotonic(), deadline, seen[-400:])
                ready, _, _ = select.select([master], [], [], 1)
                if ready:
                    try:
                        seen += os.read(master, 4096)
                    except OSError:
                        return

        read_until(b" s left")
        self.assertRegex(seen.decode(), r"\r\d+/1000000000 characters, \d+ a second, \d+ s left")
        p.send_signal(signal.SIGINT)
        read_until(b"characters appended")
        self.assertEqual(p.wait(timeout=60), 130)
        text = seen.decode()
        # The last progress line is wiped before the closing line.
        before = text[:text.index("vortelgen-fast: interrupted")]
        self.assertTrue(before.endswith("\r"), repr(before[-100:]))
        self.assertNotIn("s left", text[len(before):])


class InteractiveJson(unittest.TestCase):

    def test_an_interactive_run_appends_its_character_as_json(self):
        with harness.Run(args=["--seed", "31", "--json", "mine.jsonl"], rows=25) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.stderr())
            objects = json_lines(os.path.join(r.cwd, "mine.jsonl"))
            self.assertEqual(len(objects), 1)
            validator().validate(objects[0])
            self.assertEqual((objects[0]["seed"], objects[0]["edition"], objects[0]["version"]),
                             (31, "rulebook", "1.3"))
            back = read_back(os.path.join(r.cwd, "VRTLCHAR.TXT"))
            self.assertEqual(back.returncode, 0, back.stderr)
            self.assertEqual(without_run_facts(objects[0]), json.loads(back.stdout))


class Sheets(InDataFolder):

    def test_summary_and_a_broken_page_named_by_page_and_row(self):
        self.assertEqual(self.run_batch("--batch", "3", "--seed", "9").returncode, 0)
        sheet = pages(self.path("VRTLCHAR.TXT"))
        sheet[1][9] = b"Size 15/+9"  # page 2, row 10: a modifier that is not value div 4
        with open(self.path("broken.txt"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for page in sheet for line in page))
        r = read_back(self.path("broken.txt"), "--summary")
        self.assertEqual(r.returncode, 1)
        lines = r.stdout.splitlines()
        self.assertEqual([l.split(":")[0] for l in lines], ["page 1", "page 3"])
        self.assertRegex(r.stderr, r"broken\.txt page 2 row 10 \(line 76\): ")
        self.assertEqual(len(r.stderr.splitlines()), 1)

    def test_changed_rows_read_within_the_schema_or_are_named(self):
        # A changed page between two good ones: off the layout, it is the one
        # page refused, in the reader's words; else all three read, and every
        # object read follows the schema.
        v = validator()
        with open(os.path.join(SHEET_FIXTURES, "readable_page.txt"), "rb") as f:
            good = f.read().replace(b"\n", b"\r\n")
        cases = changed_pages()
        self.assertGreater(len(cases), 40)
        for name, page, fault in cases:
            with self.subTest(name):
                path = self.path(name + ".txt")
                with open(path, "wb") as f:
                    f.write(good + page + good)
                r = read_back(path)
                objects = [json.loads(line) for line in r.stdout.splitlines()]
                for obj in objects:
                    v.validate(obj)
                if fault is None:
                    self.assertEqual((r.returncode, r.stderr, len(objects)), (0, "", 3))
                else:
                    self.assertEqual(r.returncode, 1)
                    # The row named with its line in the file, after page 1.
                    row, _, what = fault.partition(": ")
                    line = 66 + int(row.split()[1])
                    self.assertEqual(r.stderr, "vortel-data: %s page 2 %s (line %d): %s\n"
                                     % (path, row, line, what))
                    self.assertEqual(len(objects), 2)


if __name__ == "__main__":
    unittest.main()
