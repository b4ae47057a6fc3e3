"""vortel-data verify on the real binaries: a thousand batch characters are
made again from their codes, a changed line is named, and a bad command
line is refused."""

import fcntl
import json
import os
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import harness


def data_tool(*args, cwd):
    return subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), *args],
                          cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=600)


class Verify(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-verify-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.data = os.path.join(harness.build_dir(), "gamedata")

    def batch(self, *args):
        r = subprocess.run([harness.binary_path("fast"), "--data", self.data, *args],
                           cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_a_thousand_batch_characters_are_made_again(self):
        self.batch("--batch", "1000", "--seed", "31", "--json", "c.jsonl")
        r = data_tool("verify", "--data", self.data, "c.jsonl", "VRTLCHAR.TXT", cwd=self.dir)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertEqual(r.stdout,
                         "vortel-data: 1000 characters in c.jsonl made again from their codes, "
                         "as filed\n")

    def test_a_changed_line_is_named_and_the_status_is_one(self):
        self.batch("--batch", "5", "--seed", "8", "--edition", "extended", "--json", "c.jsonl")
        path = os.path.join(self.dir, "c.jsonl")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        obj = json.loads(lines[3])
        name = obj["name"]
        obj["derived"]["lifeLevel"] += 1
        lines[3] = json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        r = data_tool("verify", "--data", self.data, "c.jsonl", cwd=self.dir)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stdout.splitlines(),
                         ["c.jsonl: line 4 (%s): the JSON line differs at derived.lifeLevel: "
                          "filed %d, made again %d" % (name, obj["derived"]["lifeLevel"],
                                                       obj["derived"]["lifeLevel"] - 1)])
        self.assertEqual(r.stderr, "vortel-data: 1 of 5 characters in c.jsonl not made again "
                                   "as filed\n")

    def test_lines_of_both_layouts_follow_the_schema(self):
        import jsonschema
        import test_batch
        self.batch("--batch", "1", "--seed", "3", "--json", "c.jsonl")
        with open(os.path.join(self.dir, "c.jsonl"), encoding="utf-8") as f:
            line = json.loads(f.read())
        v = test_batch.validator()
        v.validate(line)
        old = dict(line, schemaVersion=1)
        del old["code"]
        v.validate(old)  # a line written before the code
        for wrong in (dict(old, schemaVersion=2), dict(line, schemaVersion=1),
                      dict(line, code="not a code!")):
            with self.assertRaises(jsonschema.ValidationError):
                v.validate(wrong)

    def test_a_bad_command_line_says_what_is_wrong(self):
        for args, problem in (
                (["verify"], "no JSON Lines file named"),
                (["verify", "a", "b", "c"], "more than a JSON Lines file and a sheet file"),
                (["verify", "--frob", "a"], "unknown option '--frob'"),
                (["verify", "a", "--data"], "option '--data' needs a value"),
                (["verify", "--data=", "a"], "--data names no folder")):
            with self.subTest(args=" ".join(args)):
                r = data_tool(*args, cwd=self.dir)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertEqual(r.stderr, "vortel-data: verify: %s\n" % problem)
        r = data_tool("verify", "missing.jsonl", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot open missing.jsonl", r.stderr)


    def lines(self, name="c.jsonl"):
        with open(os.path.join(self.dir, name), encoding="utf-8") as f:
            return f.read().splitlines()

    def write(self, name, text, newline=None):
        with open(os.path.join(self.dir, name), "w", encoding="utf-8", newline=newline) as f:
            f.write(text)

    def verify(self, *files):
        return data_tool("verify", "--data", self.data, *files, cwd=self.dir)

    def test_pages_no_line_vouches_for_are_named_each(self):
        self.batch("--batch", "3", "--seed", "5", "--json", "c.jsonl")
        self.batch("--batch", "2", "--seed", "50")  # pages with no JSON lines
        r = self.verify("c.jsonl", "VRTLCHAR.TXT")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stdout.splitlines(),
                         ["VRTLCHAR.TXT: page 4: no JSON line vouches for it",
                          "VRTLCHAR.TXT: page 5: no JSON line vouches for it"])
        self.assertEqual(r.stderr, "vortel-data: 2 of 5 pages in VRTLCHAR.TXT not vouched for "
                                   "by a line of c.jsonl\n")

    def test_a_sheet_file_without_its_last_line_end_fails_as_sheets_refuses_it(self):
        self.batch("--batch", "2", "--seed", "6", "--json", "c.jsonl")
        path = os.path.join(self.dir, "VRTLCHAR.TXT")
        with open(path, "rb") as f:
            pages = f.read()
        with open(path, "wb") as f:
            f.write(pages[:-2])
        self.assertEqual(data_tool("sheets", "VRTLCHAR.TXT", cwd=self.dir).returncode, 1)
        r = self.verify("c.jsonl", "VRTLCHAR.TXT")
        self.assertEqual(r.returncode, 1, r.stderr)
        name = json.loads(self.lines()[1])["name"]
        self.assertEqual(r.stdout.splitlines(),
                         ["c.jsonl: line 2 (%s): page 2 of the sheet file is not whole" % name,
                          "VRTLCHAR.TXT: page 2, row 66: the line does not end in CR LF"])

    def test_lf_line_ends_are_read_with_the_readers_one_warning(self):
        self.batch("--batch", "3", "--seed", "14", "--json", "c.jsonl")
        path = os.path.join(self.dir, "VRTLCHAR.TXT")
        with open(path, "rb") as f:
            pages = f.read()
        with open(os.path.join(self.dir, "lf.txt"), "wb") as f:
            f.write(pages.replace(b"\r\n", b"\n"))
        warning = ("vortel-data: warning: lf.txt: its lines end in LF alone, not CR LF as "
                   "vortelgen writes them; read all the same\n")
        self.assertEqual(data_tool("sheets", "lf.txt", cwd=self.dir).stderr, warning)
        r = self.verify("c.jsonl", "lf.txt")
        self.assertEqual((r.returncode, r.stderr), (0, warning))
        self.assertEqual(r.stdout, "vortel-data: 3 characters in c.jsonl made again from their "
                                   "codes, as filed\n")

    def test_a_torn_page_is_named_as_the_readers_name_it_and_costs_no_later_page(self):
        self.batch("--batch", "4", "--seed", "15", "--json", "c.jsonl")
        path = os.path.join(self.dir, "VRTLCHAR.TXT")
        with open(path, "rb") as f:
            rows = f.read().split(b"\r\n")
        del rows[99]  # line 100: page 2's row 34
        with open(os.path.join(self.dir, "torn.txt"), "wb") as f:
            f.write(b"\r\n".join(rows))
        r = data_tool("sheets", "--summary", "torn.txt", cwd=self.dir)
        self.assertEqual(r.stderr, "vortel-data: torn.txt page 2 (lines 67-131) has 65 rows, "
                                   "not 66\n")
        r = self.verify("c.jsonl", "torn.txt")
        self.assertEqual(r.returncode, 1, r.stderr)
        name = json.loads(self.lines()[1])["name"]
        self.assertEqual(r.stdout.splitlines(),
                         ["c.jsonl: line 2 (%s): page 2 of the sheet file is not whole" % name,
                          "torn.txt: page 2, only 65 of its 66 rows (lines 67-131)"])
        self.assertEqual(r.stderr.splitlines(),
                         ["vortel-data: 1 of 4 characters in c.jsonl not made again as filed",
                          "vortel-data: 1 of 4 pages in torn.txt not vouched for by a line of "
                          "c.jsonl"])

    def test_a_party_batch_verifies_and_a_field_put_in_anywhere_does_not(self):
        self.batch("--batch", "6", "--party", "3", "--seed", "9", "--json", "c.jsonl")
        self.assertEqual(self.verify("c.jsonl", "VRTLCHAR.TXT").returncode, 0)
        lines = self.lines()
        self.assertEqual([json.loads(l)["party"] for l in lines], [1, 1, 1, 2, 2, 2])
        for where in ("top", "attributes", "skill"):
            with self.subTest(where=where):
                obj = json.loads(lines[4])
                {"top": obj, "attributes": obj["attributes"],
                 "skill": obj["skills"][0]}[where]["table"] = 2
                changed = list(lines)
                changed[4] = json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
                self.write("t.jsonl", "\n".join(changed) + "\n")
                r = self.verify("t.jsonl", "VRTLCHAR.TXT")
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(len(r.stdout.splitlines()), 1, r.stdout)
                self.assertIn("t.jsonl: line 5 (", r.stdout)
                self.assertIn(".table" if where != "top" else "at table", r.stdout)

    def test_a_line_nested_a_hundred_thousand_deep_is_refused_within_a_small_stack(self):
        self.batch("--batch", "2", "--seed", "4", "--json", "c.jsonl")
        lines = self.lines()
        deep = "[" * 100000 + "]" * 100000
        lines[0] = lines[0].replace('"level":', '"level":' + deep + ",\"was\":", 1)
        self.write("c.jsonl", "\n".join(lines) + "\n")

        def small_stack():
            resource.setrlimit(resource.RLIMIT_STACK, (1 << 20, 1 << 20))
            # AddressSanitizer's shadow memory needs more address space
            # than any such limit leaves.
            if not harness.sanitized():
                resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

        r = subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), "verify",
                            "--data", self.data, "c.jsonl"], cwd=self.dir,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=600, preexec_fn=small_stack)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertRegex(r.stdout, r"^c\.jsonl: line 1 \(.*\): nested deeper than a "
                                   r"character's line can be \(more than 4 levels\)\n$")

    def test_crlf_lines_and_one_blank_line_at_the_end_are_read(self):
        self.batch("--batch", "3", "--seed", "12", "--json", "c.jsonl")
        lines = self.lines()
        for what, text, status in (("CR LF", "\r\n".join(lines) + "\r\n", 0),
                                   ("a blank line", "\n".join(lines) + "\n\n", 0),
                                   ("CR LF and a blank line", "\r\n".join(lines) + "\r\n\r\n", 0),
                                   ("two blank lines", "\n".join(lines) + "\n\n\n", 1)):
            with self.subTest(what=what):
                self.write("t.jsonl", text, newline="")
                r = self.verify("t.jsonl", "VRTLCHAR.TXT")
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                if status:
                    self.assertEqual(r.stdout, "t.jsonl: line 4 (no name): a blank line\n")

    def test_a_difference_shows_its_column_and_trailing_blanks(self):
        self.batch("--batch", "1", "--seed", "3", "--json", "c.jsonl")
        obj = json.loads(self.lines()[0])
        name = obj["name"]
        obj["name"] = name + " "
        self.write("c.jsonl", json.dumps(obj, ensure_ascii=False, separators=(",", ":")) + "\n")
        r = self.verify("c.jsonl")
        self.assertEqual(r.stdout, 'c.jsonl: line 1 (%s ): the JSON line differs at name: filed '
                                   '"%s ", made again "%s" (from character %d)\n'
                         % (name, name, name, len(name) + 1))

    def test_sigterm_during_a_verify_leaves_no_folder_behind(self):
        # Every line differs, so that the reports fill the pipe that is not
        # read and verify waits in the middle of its work.
        self.batch("--batch", "1500", "--seed", "2", "--json", "c.jsonl")
        changed = []
        for line in self.lines():
            obj = json.loads(line)
            obj["name"] = "Someone Else"
            changed.append(json.dumps(obj, ensure_ascii=False, separators=(",", ":")))
        self.write("c.jsonl", "\n".join(changed) + "\n")
        tmp = os.path.join(self.dir, "tmp")
        os.mkdir(tmp)
        p = subprocess.Popen([os.path.join(harness.build_dir(), "tools", "vortel-data"),
                              "verify", "--data", self.data, "c.jsonl"], cwd=self.dir,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=tmp))
        try:
            size = fcntl.fcntl(p.stdout.fileno(), 1032)  # F_GETPIPE_SZ
            deadline = time.monotonic() + 120
            while pipe_holds(p.stdout) < size:
                self.assertIsNone(p.poll(), "verify ended before its reports filled the pipe")
                self.assertLess(time.monotonic(), deadline, "the pipe never filled")
                time.sleep(0.02)
            p.send_signal(signal.SIGTERM)
            self.assertEqual(p.wait(timeout=60), -signal.SIGTERM)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
            p.stdout.close()
        self.assertEqual(os.listdir(tmp), [])


def pipe_holds(pipe):
    """The bytes waiting in a pipe."""
    return struct.unpack("i", fcntl.ioctl(pipe.fileno(), termios.FIONREAD, b"\0\0\0\0"))[0]


if __name__ == "__main__":
    unittest.main()
