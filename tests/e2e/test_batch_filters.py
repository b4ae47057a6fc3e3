"""vortelgen --batch with filters (--age, --terms, --skill, --nation) and
career weights: every character a batch yields is read back from its JSON
line and checked against what was asked; refusals come before any page."""

import os
import re
import select
import signal
import struct
import subprocess
import time

import game_facts
import harness
from test_batch import InDataFolder, data_tool, json_lines, pages, validator

# What a run can make: the youngest after one shortest term, the oldest
# after every term at its longest and a change of career.
YOUNGEST = game_facts.STARTAGE + game_facts.SHORTESTTERM
OLDEST = (game_facts.STARTAGE + game_facts.MAXTERMS * game_facts.LONGESTTERM
          + game_facts.CAREERCHANGEYEARS)
AGES = " (a character is %d to %d years old)" % (YOUNGEST, OLDEST)
TERMS = " (a character serves 1 to %d in all)" % game_facts.MAXTERMS


def highest_level(data_folder, skill):
    """The highest level SKILLS.DAT lets `skill` reach."""
    path = os.path.join(data_folder, "SKILLS.DAT")
    for rec in game_facts.read_records(path, game_facts.SKILLRECSIZE, game_facts.MAXSKILLS):
        name = game_facts.pstring(rec[game_facts.SKILL_NAME:game_facts.SKILL_NAME + 27])
        if name == skill:
            at = game_facts.SKILL_MAXLEVEL
            return struct.unpack("<h", rec[at:at + 2])[0]
    raise AssertionError("no skill " + skill)


def open_nationalities(data_folder):
    """The nationalities of CLNYLIST.DAT open to every Earth nation ("*...")."""
    with open(os.path.join(data_folder, "CLNYLIST.DAT"), encoding="cp437", newline="") as f:
        lines = f.read().split("\r\n")[1:]
    found = {game_facts.column(line, "COLONY_NATIONALITY").rstrip() for line in lines if line}
    return sorted(n for n in found if n.startswith("*"))


def terms(obj):
    return sum(c["terms"] for c in obj["careers"])


def level(obj, skill):
    return max((s["level"] for s in obj["skills"] if s["name"].lower() == skill.lower()),
               default=-1)


# (case, options, what every character must be)
FILTER_CASES = [
    ("an age range", ["--age", "20-24"], lambda o: 20 <= o["age"] <= 24),
    ("one age", ["--age", "30"], lambda o: o["age"] == 30),
    ("a range of terms", ["--terms", "5-6"], lambda o: 5 <= terms(o) <= 6),
    ("a skill at a level or higher, in any case", ["--skill", "pISTOL:2"],
     lambda o: level(o, "Pistol") >= 2),
    ("two skills that must both hold", ["--skill", "Pistol:1", "--skill", "Melee:1"],
     lambda o: level(o, "Pistol") >= 1 and level(o, "Melee") >= 1),
    ("a nation in any case", ["--nation", "korea"], lambda o: o["nationality"] == "Korea"),
    ("every filter at once with a career",
     ["--age", "25-45", "--terms", "2-6", "--skill", "Rifle:1", "--nation", "Azania",
      "--career", "ground military"],
     lambda o: (25 <= o["age"] <= 45 and 2 <= terms(o) <= 6 and level(o, "Rifle") >= 1
                and o["nationality"] == "Azania"
                and o["careers"][0]["name"] == "Ground Military")),
]


class Filters(InDataFolder):

    def batch(self, *args):
        r = self.run_batch("--json", "c.jsonl", *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return json_lines(self.path("c.jsonl"))

    def test_every_character_fits_and_keeps_its_own_seed(self):
        v = validator()
        for case, options, fits in FILTER_CASES:
            with self.subTest(case):
                for name in ("c.jsonl", "VRTLCHAR.TXT"):
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                objects = self.batch("--batch", "6", "--seed", "300", *options)
                self.assertEqual(len(objects), 6)
                seeds = [o["seed"] for o in objects]
                self.assertEqual(seeds, sorted(set(seeds)))
                self.assertGreaterEqual(seeds[0], 300)
                for o in objects:
                    v.validate(o)
                    self.assertTrue(fits(o), (o["seed"], o["age"], o["nationality"]))

    def test_a_filtered_character_is_the_unfiltered_one_of_its_seed(self):
        objects = self.batch("--batch", "3", "--seed", "40", "--age", "20-22")
        os.remove(self.path("c.jsonl"))
        for o in objects:
            alone = self.batch("--batch", "1", "--seed", str(o["seed"]), "-o", "alone.txt")
            os.remove(self.path("c.jsonl"))
            self.assertEqual(alone[0], o)

    def test_the_code_of_each_filtered_weighted_character_makes_its_page_again(self):
        self.batch("--batch", "4", "--seed", "9", "--skill", "pistol:2",
                   "--career", "Marine Commando:3,physician:1")
        for o in json_lines(self.path("c.jsonl")):
            r = self.run_batch("--replay", o["code"], "-o", "again.txt", "--json", "again.jsonl")
            self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("VRTLCHAR.TXT"), "rb") as a, open(self.path("again.txt"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        with open(self.path("c.jsonl"), "rb") as a, open(self.path("again.jsonl"), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_career_weights_pick_only_the_careers_named_in_about_their_share(self):
        objects = self.batch("--batch", "200", "--seed", "1",
                             "--career", "Marine Commando:3,PHYSICIAN:1,Scout:0")
        firsts = [o["careers"][0]["name"] for o in objects]
        self.assertEqual(set(firsts), {"Marine Commando", "Physician"})
        self.assertTrue(120 <= firsts.count("Marine Commando") <= 180,
                        firsts.count("Marine Commando"))

    def test_one_career_named_in_any_case_is_the_first_career_of_all(self):
        objects = self.batch("--batch", "5", "--seed", "3", "--career", "scout")
        self.assertEqual({o["careers"][0]["name"] for o in objects}, {"Scout"})

    def test_filters_no_character_could_meet_are_refused_before_anything_is_written(self):
        top = highest_level(self.dir, "Pistol")
        cases = [
            ("an age below the youngest", ["--age", str(YOUNGEST - 1)],
             ["--age %d: no character is that age" % (YOUNGEST - 1) + AGES]),
            ("ages above the oldest", ["--age", "%d-%d" % (OLDEST + 1, OLDEST + 20)],
             ["--age %d-%d: no character is that age" % (OLDEST + 1, OLDEST + 20) + AGES]),
            ("no terms", ["--terms", "0"],
             ["--terms 0: no character serves that many terms" + TERMS]),
            ("more terms than a run has",
             ["--terms", "%d-%d" % (game_facts.MAXTERMS + 1, game_facts.MAXTERMS + 3)],
             ["--terms %d-%d: no character serves that many terms"
              % (game_facts.MAXTERMS + 1, game_facts.MAXTERMS + 3) + TERMS]),
            ("a skill above its highest level, named in any case",
             ["--skill", "pISTOL:%d" % (top + 1)],
             ["--skill Pistol:%d: no character has Pistol above level %d in this edition"
              % (top + 1, top)]),
            ("all of them at once, each on its own line",
             ["--age", "1-5", "--terms", "0", "--skill", "Pistol:%d" % (top + 1)],
             ["--age 1-5: no character is that age" + AGES,
              "--terms 0: no character serves that many terms" + TERMS,
              "--skill Pistol:%d: no character has Pistol above level %d in this edition"
              % (top + 1, top)]),
        ]
        for case, options, said in cases:
            with self.subTest(case):
                r = self.run_batch("--batch", "3", "--seed", "1", "--json", "c.jsonl", *options)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr.splitlines(), ["vortelgen-fast: " + line for line in said])
                self.assertEqual(r.stdout, "")
                self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
                self.assertFalse(os.path.exists(self.path("c.jsonl")))

    def test_more_names_than_a_gender_and_nation_have_are_refused_before_anything_is_written(self):
        cases = [
            ("unique names in the batch", ["--batch", "5000", "--unique-names"], "--unique-names"),
            ("names all different in a party", ["--party", "5000"], "--party 5000"),
        ]
        for case, options, option in cases:
            with self.subTest(case):
                r = self.run_batch("--gender", "female", "--nation", "korea", "--json",
                                   "c.jsonl", *options)
                self.assertEqual(r.returncode, 2, r.stderr)
                lines = r.stderr.splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                found = re.fullmatch(
                    r"vortelgen-fast: %s: the name lists give at most (\d+) different names of "
                    r"women of Korea, fewer than the 5000 characters asked for" % option, lines[0])
                self.assertIsNotNone(found, lines[0])
                self.assertLess(int(found.group(1)), 5000)
                self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
                self.assertFalse(os.path.exists(self.path("c.jsonl")))

    def test_a_batch_that_cannot_draw_a_character_counts_only_what_it_wrote(self):
        # The three last seeds, unfiltered: an age range that the first of
        # them fits and the other two do not.
        last = 2 ** 64 - 1
        r = self.run_batch("--batch", "3", "--seed", str(last - 2), "--json", "all.jsonl",
                           "-o", "all.txt")
        self.assertEqual(r.returncode, 0, r.stderr)
        ages = [o["age"] for o in json_lines(self.path("all.jsonl"))]
        self.assertNotIn(ages[0], ages[1:], "the case needs another seed")
        cases = [
            ("nothing written: no count", ["--batch", "3", "--seed", "1", "--age", str(OLDEST)],
             "no character in 10000 draws fits the filters (for character 1, seeds 1 to 10000)",
             0),
            ("the seeds run out after one", ["--batch", "2", "--seed", str(last - 2),
                                            "--age", str(ages[0])],
             "no seed is left past %d for character 2; 1 character written" % last, 1),
        ]
        for case, options, said, written in cases:
            with self.subTest(case):
                for name in ("VRTLCHAR.TXT", "c.jsonl"):
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                r = self.run_batch("--json", "c.jsonl", *options)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr.splitlines(), ["vortelgen-fast: " + said])
                if written:
                    self.assertEqual(len(pages(self.path("VRTLCHAR.TXT"))), written)
                    self.assertEqual(len(json_lines(self.path("c.jsonl"))), written)
                else:
                    self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))
                    self.assertFalse(os.path.exists(self.path("c.jsonl")))

    def test_a_colony_open_to_every_nation_is_no_nation_to_filter_on(self):
        open_ones = open_nationalities(self.dir)
        self.assertTrue(open_ones, "the data has no colony open to every nation")
        for name in open_ones:
            for asked in (name, name[:4]):
                with self.subTest(asked=asked):
                    r = self.run_batch("--batch", "2", "--nation", asked)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    refusal = "vortelgen-fast: no nation named '%s' in this edition" % asked
                    self.assertTrue(r.stderr.startswith(refusal), r.stderr)
                    self.assertNotIn("*", r.stderr[len(refusal):])
                    self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def test_a_later_career_joins_the_weights_of_the_earlier(self):
        self.batch("--batch", "40", "--seed", "2", "--career", "Marine Commando:3",
                   "--career", "physician:1", "-o", "apart.txt")
        os.rename(self.path("c.jsonl"), self.path("apart.jsonl"))
        together = self.batch("--batch", "40", "--seed", "2",
                              "--career", "Marine Commando:3,physician:1", "-o", "together.txt")
        self.assertEqual({o["careers"][0]["name"] for o in together},
                         {"Marine Commando", "Physician"})
        for a, b in (("apart.txt", "together.txt"), ("apart.jsonl", "c.jsonl")):
            with open(self.path(a), "rb") as x, open(self.path(b), "rb") as y:
                self.assertEqual(x.read(), y.read(), a)

    def test_unknown_names_and_bad_values_are_refused_before_any_page(self):
        for args, said in [
                (("--skill", "Pistl:2"), "no skill named 'Pistl' in this edition; did you "
                                         "mean: Pistol"),
                (("--nation", "Atlantis"), "no nation named 'Atlantis'"),
                (("--career", "Astronaut:2,Scout:1"), "no career named 'Astronaut'"),
                (("--career", "Scout:0"), "not all 0"),
                (("--career", "Scout:x"), "NAME:WEIGHT"),
                (("--career", "Scout:1,"), "NAME:WEIGHT"),
                (("--career", "Scout:1,scout:2"),
                 "--career names the career 'scout' twice (as 'Scout')"),
                (("--career", "Scout", "--career", "Physician:1,SCOUT:2"),
                 "--career names the career 'SCOUT' twice (as 'Scout')"),
                (("--age", "30-20"), "A at most B"),
                (("--terms", "two"), "--terms takes a range"),
                (("--skill", "Pistol"), "--skill takes NAME:LEVEL")]:
            with self.subTest(args=args):
                r = self.run_batch("--batch", "2", *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(said, r.stderr)
                self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def test_an_unknown_career_among_weights_lists_the_careers(self):
        r = self.run_batch("--batch", "2", "--career", "Scout:1,Astronaut:1")
        self.assertEqual(r.returncode, 2)
        self.assertIn("\n  Physician\n", r.stderr)

    def test_filters_go_with_a_batch_only(self):
        r = self.run_batch("--age", "20-30")
        self.assertEqual(r.returncode, 2)
        self.assertIn("go with --batch", r.stderr)


def names(objects):
    return [o["name"] for o in objects]


class Parties(InDataFolder):

    def party(self, *args):
        r = self.run_batch("--json", "c.jsonl", *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r, json_lines(self.path("c.jsonl"))

    def test_a_party_alone_is_a_batch_of_different_careers_and_names_with_its_table(self):
        r, objects = self.party("--party", "6", "--seed", "77")
        self.assertEqual(len(objects), 6)
        v = validator()
        for o in objects:
            v.validate(o)
            self.assertEqual(o["party"], 1)
        firsts = [o["careers"][0]["name"] for o in objects]
        self.assertEqual(len(set(firsts)), 6, firsts)
        self.assertEqual(len(set(names(objects))), 6)
        table = r.stdout.splitlines()
        self.assertEqual(table[0], "Party 1")
        self.assertEqual(table[1].split(), ["Name", "Careers", "(terms)", "Age", "Nation",
                                            "Best", "skills"])
        self.assertEqual(len(table), 8)
        for o, row in zip(objects, table[2:]):
            self.assertTrue(row.startswith(o["name"] + "  "), row)
            career = o["careers"][0]
            self.assertIn("%s %d" % (career["name"], career["terms"]), row)
            self.assertIn("  %d  %s  " % (o["age"], o["nationality"]), row)
            best = sorted(o["skills"], key=lambda s: -s["level"])[0]["level"]
            self.assertIn(" %d, " % best, row)

    def test_parties_within_a_batch_each_take_the_careers_afresh(self):
        cases = [
            ("weights of three careers for parties of three",
             ["--batch", "7", "--party", "3", "--career", "Scout:5,Physician:1,Diplomat:1"],
             [1, 1, 1, 2, 2, 2, 3], 3),
            ("more members than weighted careers",
             ["--batch", "4", "--party", "4", "--career", "Scout:1,Physician:1"],
             [1, 1, 1, 1], 2),
        ]
        for case, options, parties, kinds in cases:
            with self.subTest(case):
                if os.path.exists(self.path("c.jsonl")):
                    os.remove(self.path("c.jsonl"))
                r, objects = self.party("--seed", "5", *options)
                self.assertEqual([o["party"] for o in objects], parties)
                for p in set(parties):
                    members = [o for o in objects if o["party"] == p]
                    firsts = [o["careers"][0]["name"] for o in members]
                    self.assertEqual(len(set(firsts)), min(kinds, len(members)), firsts)
                    self.assertEqual(len(set(names(members))), len(members))
                self.assertEqual(r.stdout.count("Party "), len(set(parties)))

    def test_party_characters_are_made_again_by_their_codes(self):
        self.party("--party", "4", "--seed", "12", "--age", "20-30")
        objects = json_lines(self.path("c.jsonl"))
        for o in objects:
            r = self.run_batch("--replay", o["code"], "-o", "again.txt", "--json", "again.jsonl")
            self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("VRTLCHAR.TXT"), "rb") as a, open(self.path("again.txt"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        again = json_lines(self.path("again.jsonl"))
        self.assertEqual([dict(o, party=None) for o in objects],
                         [dict(o, party=None) for o in again])
        verify = subprocess.run([data_tool(), "verify", "c.jsonl", "VRTLCHAR.TXT"],
                                cwd=self.dir, capture_output=True, text=True, timeout=120)
        self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)

    def test_unique_names_hold_across_the_batch_and_each_code_makes_its_page(self):
        objects = self.party("--batch", "3000", "--seed", "1", "--unique-names")[1]
        self.assertEqual(len(set(names(objects))), 3000)
        r = self.run_batch("--batch", "3000", "--seed", "1", "--json", "plain.jsonl",
                           "-o", "plain.txt")
        self.assertEqual(r.returncode, 0, r.stderr)
        plain = json_lines(self.path("plain.jsonl"))
        self.assertLess(len(set(names(plain))), 3000, "the case shows no repeat to avoid")
        for o in objects[-3:]:
            r = self.run_batch("--replay", o["code"], "-o", "again.txt", "--json", "again.jsonl")
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json_lines(self.path("again.jsonl")), objects[-3:])

    def test_more_characters_than_the_lists_have_names_are_refused(self):
        r = self.run_batch("--batch", "1000000", "--unique-names")
        self.assertEqual(r.returncode, 2)
        self.assertIn("--unique-names: the name lists give at most", r.stderr)
        self.assertFalse(os.path.exists(self.path("VRTLCHAR.TXT")))

    def test_each_party_s_table_comes_while_the_batch_goes_on_once_its_members_are_filed(self):
        size = 3
        proc = subprocess.Popen([harness.binary_path("fast"), "--batch", "100000000", "--party",
                                 str(size), "--seed", "1", "--json", "c.jsonl"],
                                cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.addCleanup(proc.wait, 60)
        self.addCleanup(proc.kill)
        seen = b""
        deadline = time.monotonic() + 120
        # Party 20 begun on standard output: the tables of 1 to 19 are whole.
        while b"\nParty 20\n" not in seen:
            self.assertLess(time.monotonic(), deadline, "no table of party 20: %r" % seen[-200:])
            self.assertIsNone(proc.poll(), "the batch ended before its tables came")
            ready, _, _ = select.select([proc.stdout], [], [], 1)
            if ready:
                seen += os.read(proc.stdout.fileno(), 65536)
        # What was filed before the tables went out.
        filed = json_lines(self.path("c.jsonl"))
        self.assertGreaterEqual(len(filed), 19 * size)
        proc.send_signal(signal.SIGTERM)
        rest, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, 128 + signal.SIGTERM, err)
        objects = json_lines(self.path("c.jsonl"))
        parties = sorted({o["party"] for o in objects})
        tables = (seen + rest).decode().split("\n\n")
        self.assertEqual(len(tables), len(parties))
        for number, table in zip(parties, tables):
            rows = table.rstrip("\n").split("\n")
            self.assertEqual(rows[0], "Party %d" % number)
            members = [o["name"] for o in objects if o["party"] == number]
            self.assertEqual([row.split("  ")[0] for row in rows[2:]], members)

    def test_a_party_cannot_share_standard_output_with_its_pages(self):
        r = self.run_batch("--party", "3", "-o", "-")
        self.assertEqual(r.returncode, 2)
        self.assertIn("--party shows its table on standard output", r.stderr)

    def test_a_table_that_cannot_be_written_is_an_error(self):
        with open("/dev/full", "w") as full:
            r = subprocess.run([harness.binary_path("fast"), "--party", "2"], cwd=self.dir,
                               stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                               text=True, timeout=120)
        self.assertEqual(r.returncode, 1)
        self.assertIn("write error: No space left on device", r.stderr)
        self.assertEqual(len(pages(self.path("VRTLCHAR.TXT"))), 2)
