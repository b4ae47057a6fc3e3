"""vortel-data verify on the real binaries: a thousand batch characters are
made again from their codes, a changed line is named, and a bad command
line is refused."""

import json
import os
import shutil
import subprocess
import tempfile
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

    def test_a_bad_command_line_is_a_usage_error(self):
        for args in (["verify"], ["verify", "a", "b", "c"], ["verify", "--frob", "a"]):
            with self.subTest(args=" ".join(args)):
                r = data_tool(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 2)
                self.assertIn("verify [--data DIR]", r.stderr)
        r = data_tool("verify", "missing.jsonl", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot open missing.jsonl", r.stderr)


if __name__ == "__main__":
    unittest.main()
