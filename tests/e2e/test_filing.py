"""A character is one record: its page and its JSON line go into their files
together or not at all, whatever fails, and nothing saved before is lost."""

import json
import os
import re
import resource
import stat
import subprocess
import threading
import time
import unittest

import harness
import test_batch
from test_data_and_output import CLOSING

ERROR = "vortelgen-fast: runtime error %d: %s"


def size_limited(kib):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (kib * 1024, kib * 1024))
    return limit


def raw_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")[:-1]


class BatchRecords(test_batch.InDataFolder):

    def run_limited(self, kib, *args):
        return subprocess.run([harness.binary_path("fast"), *args], cwd=self.dir,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=120, preexec_fn=size_limited(kib))

    def assert_same_records(self, r, old_line=None):
        """Both files hold the same characters, in order, whole; the count
        line says how many; a line there before is still there."""
        lines = raw_lines(self.path("c.jsonl"))
        if old_line is not None:
            self.assertEqual(lines[0], old_line)
            lines = lines[1:]
        with open(self.path("c.jsonl"), "rb") as f:
            self.assertNotIn(b"\0", f.read())
        with open(self.path("VRTLCHAR.TXT"), "rb") as f:
            self.assertNotIn(b"\0", f.read())
        objects = [json.loads(line) for line in lines]
        sheets = test_batch.pages(self.path("VRTLCHAR.TXT"))
        self.assertGreater(len(objects), 0)
        self.assertEqual(len(sheets), len(objects))
        self.assertEqual([o["seed"] for o in objects], list(range(1, 1 + len(objects))))
        back = test_batch.read_back(self.path("VRTLCHAR.TXT"))
        self.assertEqual(back.returncode, 0, back.stderr)
        read = [json.loads(line) for line in back.stdout.splitlines()]
        self.assertEqual([test_batch.without_run_facts(o) for o in objects], read)
        self.assertIn("%d characters written before the error" % len(objects), r.stderr)
        return len(objects)

    def test_a_size_limit_keeps_pages_and_lines_in_step(self):
        cases = [
            ("a limit the JSON file meets in a gathered chunk", 70, None),
            ("a JSON file that held a line of its own", 100, b"OLD"),
            ("a limit the page file meets first", 64, None),
        ]
        for what, kib, old in cases:
            with self.subTest(what):
                for name in ("VRTLCHAR.TXT", "c.jsonl"):
                    if os.path.exists(self.path(name)):
                        os.unlink(self.path(name))
                if old is not None:
                    with open(self.path("c.jsonl"), "wb") as f:
                        f.write(old + b"\n")
                r = self.run_limited(kib, "--batch", "100", "--seed", "1", "--json", "c.jsonl")
                self.assertEqual(r.returncode, 27, r.stderr)
                self.assertNotIn("terminate", r.stderr)
                self.assertIn("File too large", r.stderr)
                self.assert_same_records(r, old)

    def test_a_json_device_that_takes_nothing_keeps_no_page(self):
        r = self.run_batch("--batch", "3", "--seed", "1", "--json", "/dev/full")
        self.assertEqual(r.returncode, 28, r.stderr)
        self.assertEqual(r.stderr.splitlines(),
                         [ERROR % (28, "cannot write /dev/full: No space left on device")])
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def test_outputs_are_checked_before_anything_is_made(self):
        os.mkdir(self.path("adir"))
        os.symlink("/nonexistent/x.txt", self.path("l.txt"))
        cases = [
            ("a JSON file that is a folder", ["-o", "ok.txt", "--json", "adir"], 21,
             "cannot write adir: Is a directory"),
            ("a JSON file in a missing folder", ["--json", "/nonexistent/x.jsonl"], 2,
             "cannot write /nonexistent/x.jsonl: No such file or directory"),
            ("a link to a missing folder", ["-o", "l.txt", "--json", "c.jsonl"], 2,
             "cannot write l.txt: No such file or directory"),
            ("one file named twice", ["-o", "F", "--json", "F"], 2,
             "cannot write both F and F: they are the same file, and the pages and the "
             "JSON lines need a file each"),
            ("one file named twice by two names", ["-o", "F", "--json", "./F"], 2,
             "cannot write both F and ./F: they are the same file, and the pages and the "
             "JSON lines need a file each"),
        ]
        for what, args, status, message in cases:
            with self.subTest(what):
                r = self.run_limited(64, "--batch", "2", "--seed", "1", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stderr.splitlines(), [ERROR % (status, message)])
                for made in ("ok.txt", "VRTLCHAR.TXT", "c.jsonl", "F"):
                    self.assertFalse(os.path.exists(self.path(made)), made)


class RunRecords(unittest.TestCase):

    def test_the_page_and_its_line_are_filed_before_the_closing_page(self):
        with harness.Run(args=["--seed", "6", "--json", "c.jsonl"], rows=25) as r:
            r.answer_until(CLOSING)
            r.wait_for(CLOSING)
            # Both are there before the last key: a signal now loses nothing.
            page = raw_lines(os.path.join(r.cwd, "VRTLCHAR.TXT"))
            lines = raw_lines(os.path.join(r.cwd, "c.jsonl"))
            self.assertEqual(len(page), 66)
            self.assertEqual(len(lines), 1)
            self.assertEqual(json.loads(lines[0])["seed"], 6)
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)
            self.assertEqual(len(raw_lines(os.path.join(r.cwd, "c.jsonl"))), 1)

    def test_a_json_file_that_fails_shows_the_page_and_the_line_and_no_closing_page(self):
        with harness.Run(args=["--seed", "6", "-o", "out.txt", "--json", "/dev/full"],
                         rows=25) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 28, r.stderr())
            rows = r.wait_for("vortelgen-e2e: exited")
            self.assertNotIn(CLOSING, "\n".join(rows))
            self.assertNotIn("appended to", r.joined_text())
            first, rest = r.stderr_bytes().split(b"\n", 1)
            self.assertEqual(first.decode(),
                             ERROR % (28, "cannot write /dev/full: No space left on device"))
            page = rest.split(b"\r\n")
            self.assertEqual(len(page), 67)
            self.assertIn(b"VORTEL CHARACTER DATA", page[1])
            line, go_on, end = page[66].split(b"\n")
            self.assertEqual(json.loads(line.decode("utf-8"))["seed"], 6)
            self.assertEqual(end, b"")
            # Then the command that files the character, to the same files.
            self.assertRegex(go_on.decode(), r"^vortelgen-fast: nothing filed after \d+ answers; "
                                             r"go on with: vortelgen-fast --replay \S+ -o %s "
                                             r"--json /dev/full$" %
                             re.escape(os.path.join(r.cwd, "out.txt")))
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "out.txt")))

    def test_ctrl_c_leaves_no_file_behind(self):
        with harness.Run(args=["--seed", "5", "--json", "c.jsonl"], rows=25) as r:
            r.answer_until("WHEN YOU ARE DONE LOOKING")
            r.keys("C-c")
            self.assertEqual(r.wait_exit(), 130)
            self.assertEqual(sorted(n for n in os.listdir(r.cwd) if not n.endswith(".DAT")), [])

    def test_outputs_that_cannot_take_the_record_are_refused_before_the_first_page(self):
        def dangling(cwd):
            os.symlink("/nonexistent/x.txt", os.path.join(cwd, "l.txt"))
        cases = [
            ("a JSON file in a missing folder", ["--json", "/nonexistent/x.jsonl"], 2,
             "cannot write /nonexistent/x.jsonl: No such file or directory"),
            ("a link to a missing folder", ["-o", "l.txt"], 2,
             "cannot write l.txt: No such file or directory"),
            ("one file named twice", ["-o", "F", "--json", "F"], 2,
             "cannot write both F and F: they are the same file, and the pages and the "
             "JSON lines need a file each"),
        ]
        for what, args, status, message in cases:
            with self.subTest(what), harness.Run(args=args, rows=25, prepare=dangling) as r:
                self.assertEqual(r.wait_exit(), status)
                self.assertEqual(r.stderr().splitlines(), [ERROR % (status, message)])
                self.assertNotIn("VORTEL Character Generator", r.text())
                for made in ("VRTLCHAR.TXT", "F"):
                    self.assertFalse(os.path.exists(os.path.join(r.cwd, made)), made)

    def test_an_echo_cut_by_the_size_limit_ends_with_the_error_not_the_signal(self):
        with harness.Run(args=["--seed", "6", "-o", "new.txt"], rows=25, ulimit="-f 1",
                         limit_stderr=True) as r:
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 27, r.stderr())
            said = r.stderr_bytes()
            self.assertTrue(said.startswith(
                (ERROR % (27, "cannot write new.txt: File too large") + "\n").encode()), said[:80])
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "new.txt")))


def wait_until(predicate, what, timeout=60):
    """Polls `predicate` until it holds; fails after `timeout` seconds."""
    end = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.002)


class TwoWriters(test_batch.InDataFolder):
    """Programs filing into the same files at once: whole records only, the
    page file and the JSON file in step, every message true."""

    ROUNDS = 20

    def start(self, *args):
        p = subprocess.Popen([harness.binary_path("fast"), *args], cwd=self.dir,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, p)
        return p

    @staticmethod
    def stop(p):
        if p.poll() is None:
            p.kill()
        p.communicate()

    def finish(self, p):
        out, err = p.communicate(timeout=120)
        return p.returncode, out, err

    def fresh(self, *names):
        for name in names:
            if os.path.lexists(self.path(name)):
                os.unlink(self.path(name))

    def records(self, pages="P", lines="J"):
        """The pages and the JSON lines, checked whole: 66 rows each ended by
        CR LF, the title row in place, every line an object; the JSON line
        of each page is the line of the same number."""
        sheets = test_batch.pages(self.path(pages))
        for k, page in enumerate(sheets):
            self.assertIn(b"VORTEL CHARACTER DATA", page[1], "page %d" % (k + 1))
        raw = raw_lines(self.path(lines)) if lines else []
        objects = [json.loads(line) for line in raw]
        if lines:
            self.assertEqual(len(objects), len(sheets))
            back = test_batch.read_back(self.path(pages))
            self.assertEqual(back.returncode, 0, back.stderr)
            read = [json.loads(line) for line in back.stdout.splitlines()]
            self.assertEqual([test_batch.without_run_facts(o) for o in objects], read)
        return sheets, objects

    def test_a_batch_and_replays_at_once(self):
        r = self.run_batch("--batch", "8", "--seed", "500", "-o", "ref.txt", "--json", "ref.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        reference = test_batch.pages(self.path("ref.txt"))
        codes = {o["code"]: reference[k] for k, o in enumerate(test_batch.json_lines(
            self.path("ref.jsonl")))}
        for n in range(self.ROUNDS):
            with self.subTest(round=n):
                self.fresh("P", "J")
                batch = self.start("--batch", "1500", "--seed", str(1 + 1500 * n),
                                   "--player", "XRAY", "-o", "P", "--json", "J")
                # The replays come while the batch is writing.
                wait_until(lambda: os.path.exists(self.path("P")) and
                           os.path.getsize(self.path("P")) > 200000, "the batch's pages")
                replays = [self.start("--replay", code, "-o", "P", "--json", "J")
                           for code in codes]
                status, _, said = self.finish(batch)
                self.assertEqual(status, 0, said)
                self.assertEqual(said, "vortelgen-fast: 1500 characters appended to P and J "
                                 "(dice seeds %d to %d)\n" % (1 + 1500 * n, 1500 * (n + 1)))
                sheets, objects = self.records()
                self.assertEqual(len(sheets), 1500 + len(codes))
                self.assertEqual(sum(o["player"] == "XRAY" for o in objects), 1500)
                for code, p in zip(codes, replays):
                    status, out, said = self.finish(p)
                    self.assertEqual(status, 0, said)
                    page = re.search(r"\(page (\d+), dice seed \d+, code (\S+), \d+ answers\)$", out)
                    self.assertIsNotNone(page, out)
                    self.assertEqual(page.group(2), code)
                    # The page the message names holds that character.
                    self.assertEqual(sheets[int(page.group(1)) - 1], codes[code], out)
                    self.assertEqual(sum(o["code"] == code for o in objects), 1)

    def test_batches_at_once(self):
        batches = [("XRAY", 1), ("YANKEE", 5001), ("ZULU", 10001), ("WHISKEY", 15001)]
        for n in range(self.ROUNDS):
            with self.subTest(round=n):
                self.fresh("P", "J")
                running = [self.start("--batch", "500", "--seed", str(first), "--player", player,
                                      "-o", "P", "--json", "J") for player, first in batches]
                for p, (_, first) in zip(running, batches):
                    status, _, said = self.finish(p)
                    self.assertEqual(status, 0, said)
                    self.assertEqual(said, "vortelgen-fast: 500 characters appended to P and "
                                     "J (dice seeds %d to %d)\n" % (first, first + 499))
                _, objects = self.records()
                for player, first in batches:
                    seeds = [o["seed"] for o in objects if o["player"] == player]
                    self.assertEqual(seeds, list(range(first, first + 500)), player)

    def test_a_writer_whose_json_reader_goes_away_takes_nothing_of_the_other(self):
        # One batch's JSON Lines go to a named pipe whose reader takes some of
        # them, then goes once the other batch has filed: the first fails with
        # EPIPE and takes only its unfinished record out of the page file.
        for n in range(self.ROUNDS):
            with self.subTest(round=n):
                self.fresh("P", "J", "fifo")
                os.mkfifo(self.path("fifo"))
                reader = os.open(self.path("fifo"), os.O_RDONLY | os.O_NONBLOCK)
                x = self.start("--batch", "1000000", "--seed", "1", "--player", "XRAY",
                               "-o", "P", "--json", "fifo")
                y = None
                taken = 0
                try:
                    # The batch opens the pipe at its first record, just
                    # after its page file: until then a read finds no writer.
                    first = []

                    def first_lines():
                        try:
                            got = os.read(reader, 65536)
                        except BlockingIOError:
                            return False
                        if got:
                            first.append(got)
                            return True
                        self.assertIsNone(x.poll(), "the batch ended before the reader went")
                        return False

                    wait_until(first_lines, "the first JSON lines")
                    os.set_blocking(reader, True)
                    while True:
                        chunk = first.pop() if first else os.read(reader, 65536)
                        self.assertTrue(chunk, "the batch ended before the reader went")
                        taken += len(chunk)
                        if y is None and taken > 100000:
                            y = self.start("--batch", "200", "--seed", "5001",
                                           "--player", "YANKEE", "-o", "P", "--json", "J")
                        if y is not None and os.path.exists(self.path("J")) and \
                                os.path.getsize(self.path("J")) > 0:
                            break
                finally:
                    os.close(reader)
                status, _, said = self.finish(x)
                self.assertEqual(status, 32, said)  # EPIPE
                lines = said.splitlines()
                self.assertEqual(lines[0], ERROR % (32, "cannot write fifo: Broken pipe"))
                written = re.fullmatch(
                    r"vortelgen-fast: (\d+) characters written before the error", lines[1])
                self.assertIsNotNone(written, said)
                status, _, said = self.finish(y)
                self.assertEqual(status, 0, said)
                self.assertEqual(said, "vortelgen-fast: 200 characters appended to P and J "
                                 "(dice seeds 5001 to 5200)\n")
                sheets, _ = self.records(lines=None)
                xray = {k for k, page in enumerate(sheets) if b"XRAY" in page[4]}
                self.assertEqual(len(xray), int(written.group(1)))
                self.assertEqual(len(sheets) - len(xray), 200)
                # The other batch's records, whole and in step.
                mine = b"".join(b"".join(r + b"\r\n" for r in page)
                                for k, page in enumerate(sheets) if k not in xray)
                with open(self.path("Y"), "wb") as f:
                    f.write(mine)
                _, objects = self.records("Y", "J")
                self.assertEqual([o["seed"] for o in objects], list(range(5001, 5201)))


def full_pipe(path):
    """A named pipe at `path` that a reader holds open and that is full:
    whatever is written next waits for the reader.  Returns the reader's
    and the filler's descriptors."""
    os.mkfifo(path)
    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    filler = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    try:
        while True:
            os.write(filler, b"x" * 4096)
    except BlockingIOError:
        pass
    return reader, filler


def page_lines(path):
    return len(raw_lines(path)) if os.path.exists(path) else 0


class JsonPipeReaderGoes(test_batch.InDataFolder):
    """A JSON file on a pipe whose reader goes away while the record goes
    in: EPIPE is a failed write like any other, never the signal."""

    def test_a_replay_ends_with_the_error_and_keeps_its_record_on_standard_error(self):
        r = self.run_batch("--batch", "2", "--seed", "40", "-o", "ref.txt", "--json", "ref.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        earlier, page = (b"".join(row + b"\r\n" for row in rows)
                         for rows in test_batch.pages(self.path("ref.txt")))
        code = test_batch.json_lines(self.path("ref.jsonl"))[1]["code"]
        for what, before in (("a new page file", None), ("a page file with a page", earlier)):
            with self.subTest(what):
                self.fresh("P", "fifo")
                if before is not None:
                    with open(self.path("P"), "wb") as f:
                        f.write(before)
                lines = 66 if before is not None else 0
                reader, filler = full_pipe(self.path("fifo"))
                try:
                    p = subprocess.Popen([harness.binary_path("fast"), "--replay", code,
                                          "-o", "P", "--json", "fifo"], cwd=self.dir,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
                    self.addCleanup(TwoWriters.stop, p)
                    # The page is in; its JSON line waits for the pipe.
                    wait_until(lambda: page_lines(self.path("P")) == lines + 66, "the page")
                    os.read(reader, 100)
                finally:
                    os.close(reader)
                    os.close(filler)
                out, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, 32, err)  # EPIPE
                self.assertEqual(out, b"")
                first, rest = err.split(b"\n", 1)
                self.assertEqual(first.decode(), ERROR % (32, "cannot write fifo: Broken pipe"))
                self.assertEqual(rest[:len(page)], page)
                line = rest[len(page):]
                self.assertTrue(line.endswith(b"}\n"), line[-20:])
                self.assertEqual(json.loads(line)["code"], code)
                if before is None:
                    self.assertFalse(os.path.exists(self.path("P")))
                else:
                    with open(self.path("P"), "rb") as f:
                        self.assertEqual(f.read(), before)

    fresh = TwoWriters.fresh


class RunJsonPipe(unittest.TestCase):

    def test_a_run_ends_with_the_error_and_gives_the_terminal_back(self):
        pipe = {}

        def prepare(cwd):
            pipe["fds"] = full_pipe(os.path.join(cwd, "fifo"))
        with harness.Run(args=["--seed", "6", "-o", "out.txt", "--json", "fifo"], rows=25,
                         prepare=prepare) as r:
            reader, filler = pipe["fds"]
            answering = threading.Thread(target=r.answer_until, args=(None,))
            try:
                answering.start()
                wait_until(lambda: page_lines(os.path.join(r.cwd, "out.txt")) == 66,
                           "the page", timeout=240)
                os.read(reader, 100)
            finally:
                os.close(reader)
                os.close(filler)
                answering.join()
            self.assertEqual(r.wait_exit(), 32, r.stderr())
            first, rest = r.stderr_bytes().split(b"\n", 1)
            self.assertEqual(first.decode(), ERROR % (32, "cannot write fifo: Broken pipe"))
            self.assertEqual(len(rest.split(b"\r\n")), 67)
            line, go_on, _ = rest.split(b"\r\n")[66].split(b"\n")
            self.assertEqual(json.loads(line)["seed"], 6)
            self.assertIn(b"; go on with: ", go_on)
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "out.txt")))
            before, after = r.stty()
            self.assertEqual(before, after)
            self.assertEqual(r.flag("alternate_on"), "0")


if __name__ == "__main__":
    harness.main()
