"""vortel-data roster on the real binaries: three players' JSON Lines files
made by batches gathered into the party's tables, checked against a recount
of the JSON here; the tables on one page of PDF as poppler reads it back;
the lines that hold no character, each with its own message; --table, each
character checked as verify --table checks it; the command lines refused."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
from tables import phrase_mark, seeded_line, table_run

PLAYERS = (("pat.jsonl", "Pat", 4, 11), ("sam.jsonl", "Sam Ng", 3, 40), ("kim.jsonl", "Kim", 5, 77))
ATTRIBUTES = ("size", "strength", "dexterity", "endurance", "determination", "intelligence",
              "eloquence", "education")


def data_tool(*args, cwd):
    return subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), *args],
                          cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=300)


def poppler(*args):
    p = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        raise AssertionError("%s: %s" % (" ".join(args), p.stderr))
    return p.stdout


def cells(line):
    return re.split(r" {2,}", line.strip())


def sections(text):
    """The three tables of the text, each as its rows of cells, the heading
    row left out."""
    lines = text.split("\n")
    assert lines[-1] == "", "the text does not end in a line feed"
    starts = [i for i, l in enumerate(lines) if l.startswith("The ")]
    assert len(starts) == 3, lines
    out = []
    for a, b in zip(starts, starts[1:] + [len(lines)]):
        rows = [l for l in lines[a + 1:b] if l]
        out.append([cells(r) for r in rows[1:]])
    return out


class Roster(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-roster-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.data = os.path.join(harness.build_dir(), "gamedata")

    def path(self, name):
        return os.path.join(self.dir, name)

    def batch(self, *args):
        r = subprocess.run([harness.binary_path("fast"), "--data", self.data, *args],
                           cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)

    def three_files(self):
        """The players' files, and every character's object in their order."""
        party = []
        for name, player, count, seed in PLAYERS:
            self.batch("--batch", str(count), "--seed", str(seed), "--player", player,
                       "--json", name, "-o", name[:-6] + ".txt")
            with open(self.path(name), encoding="utf-8") as f:
                party += [json.loads(line) for line in f]
        return [p[0] for p in PLAYERS], party

    def roster(self, *args):
        return data_tool("roster", *args, cwd=self.dir)

    def test_three_files_give_the_party_and_its_best_as_the_json_recounts_them(self):
        files, party = self.three_files()
        r = self.roster(*files)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertTrue(r.stdout.startswith("The party: 12 characters\n"), r.stdout[:80])
        who, best, spoken = sections(r.stdout)

        def attribute(c, name):
            a = c["attributes"][name]
            return a["normalG"]["value"] if "normalG" in a else a["value"]

        self.assertEqual(who, [
            [c["name"], c["player"],
             ", ".join("%s (%d)" % (k["name"], k["terms"]) for k in c["careers"]),
             str(c["age"])] + [str(attribute(c, a)) for a in ATTRIBUTES] +
            [str(c["derived"]["coolnessUnderFire"])] for c in party])

        # The best at each skill, recounted: the highest level anyone has and
        # everyone at it, in the party's order.
        levels = {}
        for c in party:
            for s in c["skills"]:
                levels.setdefault(s["name"], []).append((s["level"], c["name"]))
        recount = []
        for skill in sorted(levels):
            top = max(level for level, _ in levels[skill])
            recount.append([skill, str(top),
                            ", ".join(n for level, n in levels[skill] if level == top)])
        self.assertEqual(best, recount)
        self.assertTrue(any("," in row[2] for row in best), "no tie among 12 characters")

        speakers = {}
        for c in party:
            for l in c["languages"]:
                speakers.setdefault(l["name"], []).append(c["name"])
        self.assertEqual(spoken, [[l, ", ".join(speakers[l])] for l in sorted(speakers)])

    def test_the_pdf_is_one_page_with_every_name(self):
        files, party = self.three_files()
        for paper, size in (("a4", "595.276 x 841.89 pts (A4)"), ("letter", "612 x 792 pts (letter)")):
            with self.subTest(paper=paper):
                r = self.roster("--paper", paper, "-o", "party.pdf", *files)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
                info = poppler("pdfinfo", self.path("party.pdf"))
                self.assertRegex(info, r"\nPages: +1\n")
                self.assertIn(size, info)
                text = " ".join(poppler("pdftotext", self.path("party.pdf"), "-").split())
                for c in party:
                    self.assertIn(c["name"], text)
                self.assertIn("The best in the party at each skill", text)
        # Any other name is the text, written whole.
        r = self.roster("-o", "party.txt", *files)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
        with open(self.path("party.txt"), encoding="utf-8") as f:
            self.assertEqual(f.read(), self.roster(*files).stdout)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(files + ["kim.txt", "pat.txt", "sam.txt", "party.pdf", "party.txt"]))

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def test_each_line_that_holds_no_character_has_its_own_message(self):
        self.batch("--batch", "3", "--seed", "5", "--json", "a.jsonl", "-o", "a.txt")
        with open(self.path("a.jsonl"), "rb") as f:
            lines = f.read().split(b"\n")[:-1]
        names = [json.loads(l)["name"] for l in lines]
        crlf = b"".join(l + b"\r\n" for l in lines) + b"\r\n"
        cases = [
            # (what, files {name: bytes}, the status, stderr, the names listed)
            ("CR LF lines and one blank line at the end", {"x.jsonl": crlf}, 0, "", names),
            ("a torn file", {"x.jsonl": lines[0] + b"\n" + lines[1][:90]}, 1,
             "vortel-data: x.jsonl line 2: torn: the file ends inside the line\n", names[:1]),
            ("a line of no JSON", {"x.jsonl": lines[0] + b"\nPat's sheet\n" + lines[2] + b"\n"}, 1,
             "vortel-data: x.jsonl line 2: not a line of JSON\n", [names[0], names[2]]),
            ("a line of another file",
             {"x.jsonl": b'{"type":"Feature","geometry":null}\n' + lines[1] + b"\n"}, 1,
             "vortel-data: x.jsonl line 1: a line of JSON that is not a character's "
             "(no \"program\":\"vortelgen\")\n", names[1:2]),
            ("a blank line inside", {"x.jsonl": lines[0] + b"\n\n" + lines[1] + b"\n"}, 1,
             "vortel-data: x.jsonl line 2: a blank line\n", names[:2]),
            ("a character in two files",
             {"x.jsonl": lines[0] + b"\n" + lines[1] + b"\n", "y.jsonl": lines[1] + b"\n"}, 0,
             "vortel-data: warning: y.jsonl line 1 (%s): the same character code as x.jsonl "
             "line 2; counted once\n" % names[1], names[:2]),
            ("a line twice in a file", {"x.jsonl": lines[2] + b"\n" + lines[2] + b"\n"}, 0,
             "vortel-data: warning: x.jsonl line 2 (%s): the same character code as x.jsonl "
             "line 1; counted once\n" % names[2], names[2:]),
            ("nothing but faults", {"x.jsonl": b"\n\n\n"}, 1,
             "vortel-data: x.jsonl line 1: a blank line\n"
             "vortel-data: x.jsonl line 2: a blank line\n"
             "vortel-data: roster: no character to list\n", None),
        ]
        for what, files, status, stderr, listed in cases:
            with self.subTest(what):
                for name, data in files.items():
                    self.write(name, data)
                r = self.roster(*sorted(files))
                self.assertEqual((r.returncode, r.stderr), (status, stderr))
                if listed is None:
                    self.assertEqual(r.stdout, "")
                else:
                    self.assertEqual([row[0] for row in sections(r.stdout)[0]], listed)

    def test_refused_command_lines_say_so_in_one_line(self):
        self.batch("--batch", "1", "--seed", "2", "--json", "a.jsonl", "-o", "a.txt")
        cases = [
            ((), "no JSON Lines file named"),
            (("--table", "", "a.jsonl"), "--table names no phrase"),
            (("--data", "", "a.jsonl"), "--data names no folder"),
            (("--paper", "a4", "a.jsonl"), "--paper is for a PDF: name one with -o FILE.pdf"),
            (("--paper", "b99", "-o", "r.pdf", "a.jsonl"),
             "unknown paper 'b99' (a4, letter or a name libpaper knows)"),
            (("-o", "a.jsonl", "a.jsonl"), "the output would be written over a.jsonl"),
            (("--pdf", "a.jsonl"), "unknown option '--pdf'"),
            (("a.jsonl", "--table"), "option '--table' needs a value"),
            (("--players", "Pat", "a.jsonl"), "--players goes with --table"),
            (("--table", "x", "--players", "Pat,,Sam", "a.jsonl"),
             "a player's name in --players is empty"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                r = self.roster(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr),
                                 (2, "", "vortel-data: roster: %s\n" % problem))
        r = self.roster("missing.jsonl")
        self.assertEqual((r.returncode, r.stdout, r.stderr),
                         (1, "", "vortel-data: cannot open missing.jsonl: No such file or "
                                 "directory\n"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["a.jsonl", "a.txt"])


class RosterAtTable(unittest.TestCase):
    """Characters of one table, made once in tmux; each case a set of files
    of them, the roster's status, its lines on standard error and the names
    it lists."""

    PHRASE = "Friday at Kim's"
    OTHER = "Saturday at Sam's"

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vortel-roster-table-")
        t = unittest.TestCase()
        cls.lines = {
            "pat": table_run(t, cls.PHRASE, "Pat")[0],
            "sam": table_run(t, cls.PHRASE, "Sam")[0],
            "kim": table_run(t, cls.PHRASE, "Kim")[0],
            "pat2": table_run(t, cls.PHRASE, "PAT", edition_down=True)[0],
            "ann": table_run(t, cls.OTHER, "Ann")[0],
        }
        older = json.loads(cls.lines["sam"])
        older["age"] += 1
        cls.lines["sam, older"] = json.dumps(older, ensure_ascii=False,
                                             separators=(",", ":")) + "\n"
        cls.lines["seeded"] = seeded_line(cls.dir, "--player", "Lee")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def roster(self, files, *extra):
        names = []
        for name, keys in files.items():
            with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
                f.write("".join(self.lines[k] for k in keys))
            names.append(name)
        return data_tool("roster", "--data", os.path.join(harness.build_dir(), "gamedata"),
                         "--table", self.PHRASE, *extra, *names, cwd=self.dir)

    def who(self, key):
        obj = json.loads(self.lines[key])
        return "%s (player '%s')" % (obj["name"] or "no name", obj["player"])

    def test_each_case_gets_its_status_and_lines(self):
        mark = phrase_mark(self.PHRASE)
        seeded = json.loads(self.lines["seeded"])
        older = json.loads(self.lines["sam, older"])

        def left_out(n, of):
            return "vortel-data: roster: %d of %d characters not fair under the table %s; " \
                   "left out\n" % (n, of, mark)

        cases = [
            # (what, files {name: keys}, more arguments, status, stderr, the names listed)
            ("a fair table, one file a player",
             {"pat.jsonl": ["pat"], "sam.jsonl": ["sam"], "kim.jsonl": ["kim"]},
             ("--players", "Pat, Sam, Kim"), 0, "", ["pat", "sam", "kim"]),
            ("a character of another phrase",
             {"pat.jsonl": ["pat"], "ann.jsonl": ["ann"], "sam.jsonl": ["sam"]}, (), 1,
             "vortel-data: ann.jsonl line 1: %s: not fair: dice from another table's phrase "
             "(mark %s, not %s)\n" % (self.who("ann"), phrase_mark(self.OTHER), mark) +
             left_out(1, 3), ["pat", "sam"]),
            ("a re-roll: two characters of one player",
             {"pat.jsonl": ["pat", "sam"], "kim.jsonl": ["kim"], "pat2.jsonl": ["pat2"]}, (), 1,
             "vortel-data: pat.jsonl line 1: %s: not fair: a re-roll: 2 characters of the player "
             "'Pat' under this phrase (pat.jsonl line 1, pat2.jsonl line 1)\n" % self.who("pat") +
             "vortel-data: pat2.jsonl line 1: %s: not fair: a re-roll: 2 characters of the "
             "player 'PAT' under this phrase (pat.jsonl line 1, pat2.jsonl line 1)\n"
             % self.who("pat2") + left_out(2, 4), ["sam", "kim"]),
            ("a player not on the list", {"a.jsonl": ["pat", "sam"]}, ("--players", "Pat,Kim"),
             1, "vortel-data: a.jsonl line 2: %s: not fair: the player 'Sam' is not on the list\n"
             % self.who("sam") + left_out(1, 2), ["pat"]),
            ("a --seed character", {"a.jsonl": ["kim", "seeded"]}, (), 1,
             "vortel-data: a.jsonl line 2: %s: not fair: dice not from a table "
             "(seed %d, given with --seed or from the time of day)\n"
             % (self.who("seeded"), seeded["seed"]) + left_out(1, 2), ["kim"]),
            ("a line its code does not make", {"a.jsonl": ["pat", "sam, older"]}, (), 1,
             "vortel-data: a.jsonl line 2 (%s): the JSON line differs at age: filed %d, made "
             "again %d\n" % (older["name"] or "no name", older["age"], older["age"] - 1) +
             "vortel-data: a.jsonl line 2: %s: not fair: not as its code makes it (see above)\n"
             % self.who("sam") + left_out(1, 2), ["pat"]),
        ]
        for what, files, extra, status, stderr, listed in cases:
            with self.subTest(what):
                r = self.roster(files, *extra)
                self.assertEqual((r.returncode, r.stderr.splitlines()), (status, stderr.splitlines()))
                # The tables of the characters kept, as a roster of them alone has them.
                with open(os.path.join(self.dir, "kept.jsonl"), "w", encoding="utf-8") as f:
                    f.write("".join(self.lines[k] for k in listed))
                alone = data_tool("roster", "kept.jsonl", cwd=self.dir)
                self.assertEqual((alone.returncode, alone.stderr), (0, ""))
                self.assertEqual(r.stdout, alone.stdout)
                self.assertTrue(r.stdout.startswith("The party: %d character%s\n"
                                                    % (len(listed), "" if len(listed) == 1 else "s")))


if __name__ == "__main__":
    unittest.main()
