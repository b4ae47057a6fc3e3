"""vortelgen --batch with filters (--age, --terms, --skill, --nation) and
career weights: every character a batch yields is read back from its JSON
line and checked against what was asked; refusals come before any page."""

import os
import subprocess

import harness
from test_batch import InDataFolder, data_tool, json_lines, pages, validator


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

    def test_a_filter_that_cannot_be_met_stops_at_the_limit_with_the_count_made(self):
        r = self.run_batch("--batch", "3", "--seed", "1", "--age", "200-300")
        self.assertEqual(r.returncode, 2)
        self.assertIn("no character in 10000 draws fits the filters (for character 1, "
                      "seeds 1 to 10000); 0 characters written", r.stderr)

    def test_unknown_names_and_bad_values_are_refused_before_any_page(self):
        for args, said in [
                (("--skill", "Pistl:2"), "no skill named 'Pistl' in this edition; did you "
                                         "mean: Pistol"),
                (("--nation", "Atlantis"), "no nation named 'Atlantis'"),
                (("--career", "Astronaut:2,Scout:1"), "no career named 'Astronaut'"),
                (("--career", "Scout:0"), "not all 0"),
                (("--career", "Scout:x"), "NAME:WEIGHT"),
                (("--career", "Scout:1,"), "NAME:WEIGHT"),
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
