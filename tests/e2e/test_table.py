"""Dice from the table on the real binaries: the seed of a phrase and a
player's name against SHA-256 computed here, a --table run with the name
field filled in, the refusals, `vortel-data table`, and `vortel-data
verify --table` on a fair file and on each way a character is not fair."""

import json
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest
import urllib.parse

import harness
from tables import phrase_mark, seeded_line, table_run, table_seed

PHRASE = "night of the long dice"
OTHER = "a quite different evening"


# (phrase, name): blanks, case, a long phrase, one that is not ASCII.
VECTORS = [
    (PHRASE, "Pat"),
    (PHRASE, "  pAT  "),
    (PHRASE, "Mary  Ann   O'Neil"),
    ("x", "abcdefghijklmnopqrstuvwxy}"),
    ("Ünïcödé → дайсы", "Kim"),
    ("long " * 2000, "Sam"),
]


def data_tool(*args, cwd):
    return subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), *args],
                          cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=600)


class Seeds(unittest.TestCase):

    def test_the_seeds_are_sha256_of_the_layout(self):
        d = tempfile.mkdtemp(prefix="vortel-table-")
        self.addCleanup(shutil.rmtree, d)
        for phrase, name in VECTORS:
            with self.subTest(phrase=phrase[:20], name=name):
                r = data_tool("table", phrase, "--players", name, cwd=d)
                self.assertEqual(r.returncode, 0, r.stderr)
                first = r.stdout.splitlines()[0]
                self.assertEqual(first, "%s (dice seed %d)" % (name.strip(" "),
                                                               table_seed(phrase, name)))

    def test_spellings_of_one_name_share_the_dice(self):
        self.assertEqual(table_seed(PHRASE, " pat"), table_seed(PHRASE, "PAT"))
        self.assertNotEqual(table_seed(PHRASE, "Pat"), table_seed(PHRASE + ".", "Pat"))


class Refusals(unittest.TestCase):

    def test_each_refusal_has_its_line_and_status_two(self):
        cases = [
            (["--table", "x", "--player", "Pat", "--seed", "4"],
             "--table takes the seed from its phrase: --seed cannot go with it"),
            (["--table", "x", "--player", "Pat", "--batch", "2"],
             "--table makes one character: --batch cannot go with it"),
            (["--table", "x"],
             "--table needs --player NAME: the dice follow from the phrase and the name"),
            (["--player", "Pat"], "--player goes with --table or --batch"),
            (["--table=", "--player", "Pat"], "the table's phrase given with --table is empty"),
            (["--table", "x", "--player", " "], "the player's name given with --player is empty"),
            (["--table", "x", "--player", "Pät"],
             "--player takes at most 26 characters that can be typed into the name field "
             "(printable ASCII other than ~)"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                r = harness.run_plain(args)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stderr.splitlines()[0], "vortelgen-fast: " + said)

    def test_the_data_tool_refuses_a_bad_table(self):
        d = tempfile.mkdtemp(prefix="vortel-table-")
        self.addCleanup(shutil.rmtree, d)
        for args, said in [
                (["table", "", "--players", "Pat"], "table: the table's phrase is empty"),
                (["table", "x"], "table: no --players given"),
                (["table", "x", "--players", "Pat,,Sam"],
                 "table: a player's name in --players is empty"),
                (["table", "x", "--players", "Pat, pat"],
                 "table: --players names the player 'pat' twice"),
                (["verify", "--players", "Pat", "c.jsonl"],
                 "verify: --players and --allow-typed go with --table")]:
            with self.subTest(args=args):
                r = data_tool(*args, cwd=d)
                self.assertEqual((r.returncode, r.stderr), (2, "vortel-data: %s\n" % said))


class TableCommand(unittest.TestCase):

    def test_each_player_gets_a_command_line_and_a_link(self):
        d = tempfile.mkdtemp(prefix="vortel-table-")
        self.addCleanup(shutil.rmtree, d)
        phrase = "it's 100% & more"
        r = data_tool("table", phrase, "--players", "Pat, Mary Ann", "--url",
                      "https://example.org/vortel/", cwd=d)
        self.assertEqual(r.returncode, 0, r.stderr)
        blocks = r.stdout.split("\n\n")
        self.assertEqual(len(blocks), 2)
        for block, name in zip(blocks, ["Pat", "Mary Ann"]):
            head, command, link = block.strip("\n").split("\n")
            self.assertEqual(head, "%s (dice seed %d)" % (name, table_seed(phrase, name)))
            self.assertEqual(shlex.split(command.strip()),
                             ["vortelgen", "--table", phrase, "--player", name])
            query = urllib.parse.urlsplit(link.strip())
            self.assertEqual(query.scheme + "://" + query.netloc + query.path,
                             "https://example.org/vortel/")
            self.assertEqual(urllib.parse.parse_qs(query.query),
                             {"table": [phrase], "player": [name]})


class TableRun(unittest.TestCase):

    def test_a_table_run_fills_the_name_in_and_records_the_table(self):
        line, summary, shown = table_run(self, PHRASE, "Pat")
        self.assertTrue(shown.startswith("Pat_"), shown)
        obj = json.loads(line)
        self.assertEqual(obj["seed"], table_seed(PHRASE, "Pat"))
        self.assertEqual(obj["table"], phrase_mark(PHRASE))
        self.assertEqual(obj["player"], "Pat")
        self.assertNotIn(PHRASE, line)
        self.assertEqual(obj["code"][0], "C")
        self.assertIn("dice from the table (seed %d)" % obj["seed"], summary.replace("\n", ""))
        # The code makes the same line again.
        d = tempfile.mkdtemp(prefix="vortel-table-")
        self.addCleanup(shutil.rmtree, d)
        r = harness.run_plain(["--data", os.path.join(harness.build_dir(), "gamedata"),
                               "--replay", obj["code"], "--json", os.path.join(d, "r.jsonl"),
                               "-o", os.path.join(d, "r.txt")])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(d, "r.jsonl"), encoding="utf-8") as f:
            self.assertEqual(f.read(), line)


class VerifyTable(unittest.TestCase):
    """The characters of one table, made once; each case a file of them."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vortel-table-verify-")
        t = unittest.TestCase()
        cls.lines = {
            "pat": table_run(t, PHRASE, "Pat")[0],
            "sam": table_run(t, PHRASE, "Sam")[0],
            "kim": table_run(t, PHRASE, "Kim", steer=("attributes",))[0],
            "lee": table_run(t, PHRASE, "Lee", steer=("rename", "Leo"))[0],
            "pat2": table_run(t, PHRASE, "pat", edition_down=True)[0],
            "ann": table_run(t, OTHER, "Ann")[0],
        }
        cls.lines["seeded"] = seeded_line(cls.dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def verify(self, *files, extra=()):
        names = []
        for i, keys in enumerate(files):
            name = "f%d.jsonl" % i
            with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
                f.write("".join(self.lines[k] if k in self.lines else k for k in keys))
            names.append(name)
        return data_tool("verify", "--data", os.path.join(harness.build_dir(), "gamedata"),
                         "--table", PHRASE, *extra, *names, cwd=self.dir)

    def who(self, key):
        obj = json.loads(self.lines[key])
        player = "'%s'" % obj["player"] if obj["player"] else "none"
        return "%s (player %s)" % (obj["name"] or "no name", player)

    def test_each_case_gets_its_status_and_line(self):
        mark = phrase_mark(PHRASE)
        seeded = json.loads(self.lines["seeded"])["seed"]
        cases = [
            ("a fair file, one a player", [["pat"], ["sam"]], (), 0,
             ["f0.jsonl line 1: %s: fair" % self.who("pat"),
              "f1.jsonl line 1: %s: fair" % self.who("sam")]),
            ("another phrase", [["ann"]], (), 1,
             ["f0.jsonl line 1: %s: not fair: dice from another table's phrase (mark %s, not %s)"
              % (self.who("ann"), phrase_mark(OTHER), mark)]),
            ("a --seed character", [["seeded"]], (), 1,
             ["f0.jsonl line 1: %s: not fair: dice not from a table (seed %d, given with --seed "
              "or from the time of day)" % (self.who("seeded"), seeded)]),
            ("typed attributes", [["kim"]], (), 1,
             ["f0.jsonl line 1: %s: not fair: rolls typed by hand: the attributes"
              % self.who("kim")]),
            ("typed attributes allowed", [["kim"]], ("--allow-typed",), 0,
             ["f0.jsonl line 1: %s: fair; rolls typed by hand: the attributes" % self.who("kim")]),
            ("two characters of one player", [["pat"], ["pat2"]], (), 1,
             ["f0.jsonl line 1: %s: not fair: a re-roll: 2 characters of the player 'Pat' under "
              "this phrase (f0.jsonl line 1, f1.jsonl line 1)" % self.who("pat"),
              "f1.jsonl line 1: %s: not fair: a re-roll: 2 characters of the player 'pat' under "
              "this phrase (f0.jsonl line 1, f1.jsonl line 1)" % self.who("pat2")]),
            ("a changed name on the sheet", [["lee"]], (), 1,
             ["f0.jsonl line 1: %s: not fair: the player's name on the sheet, 'Leo', is not the "
              "name the dice were made for, 'Lee'" % self.who("lee")]),
            ("a player not on the list", [["pat", "sam"]], ("--players", "Pat,Kim"), 1,
             ["f0.jsonl line 1: %s: fair" % self.who("pat"),
              "f0.jsonl line 2: %s: not fair: the player 'Sam' is not on the list"
              % self.who("sam")]),
            ("a copy of a line", [["pat", "pat"]], (), 0,
             ["f0.jsonl line 1: %s: fair" % self.who("pat"),
              "f0.jsonl line 2: a copy of f0.jsonl line 1, counted once"]),
        ]
        for what, files, extra, status, said in cases:
            with self.subTest(what):
                r = self.verify(*files, extra=extra)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                out = r.stdout.splitlines()
                self.assertEqual(out[:-1], said)
                n = len([s for s in said if "a copy of" not in s])
                fair = len([s for s in said if s.endswith(": fair") or ": fair;" in s])
                self.assertTrue(out[-1].startswith(
                    "vortel-data: %d character%s under the table %s: %d fair, %d not fair"
                    % (n, "" if n == 1 else "s", mark, fair, n - fair)), out[-1])

    def test_torn_and_foreign_lines_each_get_their_message(self):
        torn = self.lines["sam"][:40]
        r = self.verify(["pat", "not json\n", torn])
        self.assertEqual(r.returncode, 1)
        out = r.stdout.splitlines()
        self.assertIn("f0.jsonl: line 2 (no name): not a line of JSON", out)
        self.assertIn("f0.jsonl line 2: no name (player none): not fair: not made again from "
                      "its code (see above)", out)
        self.assertIn("f0.jsonl line 3: no name (player none): not fair: a torn line: the file "
                      "ends inside it", out)


if __name__ == "__main__":
    unittest.main()
