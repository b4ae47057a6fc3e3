"""A character is one record: its page and its JSON line go into their files
together or not at all, whatever fails, and nothing saved before is lost."""

import json
import os
import resource
import subprocess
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
            line = json.loads(page[66].decode("utf-8"))
            self.assertEqual(line["seed"], 6)
            self.assertTrue(page[66].endswith(b"\n"))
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


if __name__ == "__main__":
    harness.main()
