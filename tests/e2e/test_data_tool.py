"""The vortel-data command: build, check and dump as a game master runs them."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import game_facts
import harness
from screens import SPECIALTY_MARK, TABLE
from test_careers import choose_career, spending_ready
from game_facts import (CAREERRECSIZE, LANGRECSIZE, MAXCAREERS, MAXLANGS, MAXSKILLS,
                        SKILL_MAXLEVEL, SKILL_NAME, SKILLRECSIZE, patch_record)

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
FILES = ["SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
         "LANGS.DAT", "CLNYLIST.DAT", "EARTHNAT.DAT", "NAMES.DAT",
         "APTITUDE.DAT"]


def tool():
    build = os.environ.get("VORTEL_BUILD_DIR", os.path.join(HERE, "..", "..", "build"))
    path = os.path.join(build, "tools", "vortel-data")
    if not os.path.exists(path):
        raise AssertionError("vortel-data not built: " + path)
    return path


def run(*args):
    return subprocess.run([tool(), *args], capture_output=True, text=True, timeout=60)


class DataToolTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-data-")
        self.addCleanup(shutil.rmtree, self.dir)

    def build(self):
        r = run("build", SOURCES, self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r

    def test_build_writes_every_data_file_and_they_pass_the_check(self):
        self.build()
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(FILES))
        sizes = {"SKILLS.DAT": MAXSKILLS * SKILLRECSIZE,
                 "CAREERSX.DAT": MAXCAREERS * CAREERRECSIZE,
                 "LANGS.DAT": MAXLANGS * LANGRECSIZE}
        for name, size in sizes.items():
            self.assertEqual(os.path.getsize(os.path.join(self.dir, name)), size, name)
        r = run("check", self.dir)
        self.assertEqual((r.returncode, r.stdout), (0, ""), r.stderr)

    def test_names_are_dumped_by_language_and_their_faults_are_checked(self):
        self.build()
        r = run("dump", os.path.join(self.dir, "NAMES.DAT"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r"English\n  male \(\d+\): James Thomas")
        self.assertIn("* (every other language)", r.stdout)
        # A family name that follows gender shows its woman's form beside it.
        self.assertRegex(r.stdout, r"Russian\n(  .*\n){2}  family \(\d+\): Ivanov/Ivanova ")
        path = os.path.join(self.dir, "NAMES.DAT")
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        # Keep 29 English given names of men, and no mixed family name.
        english = [l for l in lines if l.startswith(b"M English")]
        dropped = [l for l in lines if not l.startswith(b"S *") and l not in english[29:]]
        with open(path, "wb") as f:
            f.write(b"\r\n".join(dropped))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        out = r.stdout.splitlines()
        self.assertIn('warning: NAMES.DAT: "English" has 29 given names of men, fewer than 30', out)
        self.assertIn('NAMES.DAT: "*" has 0 family names, fewer than 30', out)
        # A name the name field would refuse.
        with open(path, "wb") as f:
            f.write(b"\r\n".join(lines[:1] + [b"M " + b"English".ljust(27) + b"Jo~e"]))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stdout, r"NAMES\.DAT line 2: name \"Jo~e\"")
        # A woman's form with no family name before it.
        with open(path, "wb") as f:
            f.write(b"\r\n".join(lines[:2] + [b"W " + b"English".ljust(27) + b"Smith"]))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("NAMES.DAT line 3: a woman's form (W) must follow the family name (S)",
                      r.stdout)

    def test_check_prints_one_line_per_fault_and_fails(self):
        self.build()
        path = os.path.join(self.dir, "SKILLS.DAT")
        patch_record(path, SKILLRECSIZE, 1, SKILL_MAXLEVEL, bytes([12, 0]))
        patch_record(path, SKILLRECSIZE, 2, SKILL_MAXLEVEL, bytes([0xFF, 0xFF]))
        os.remove(os.path.join(self.dir, "EARTHNAT.DAT"))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        lines = r.stdout.splitlines()
        self.assertIn('SKILLS.DAT record 1 ("Melee"): maxLevel 12 is outside 0..10', lines)
        self.assertIn('SKILLS.DAT record 2 ("Unarmed Combat"): maxLevel -1 is outside 0..10', lines)
        self.assertIn("EARTHNAT.DAT: missing", lines)
        self.assertIn("%d faults" % len(lines), r.stderr)

    def test_the_command_line_says_what_is_wrong_in_one_line(self):
        cases = [
            (["--bogus"], 2, ["vortel-data: unrecognized option '--bogus'"]),
            (["frob", "x"], 2, ["vortel-data: 'frob' is not a command"]),
            (["dump", os.path.join(self.dir, "nosuch.DAT")], 1,
             ["vortel-data: %s: cannot open: No such file or directory"
              % os.path.join(self.dir, "nosuch.DAT")]),
        ]
        for args, status, said in cases:
            with self.subTest(args=args):
                p = run(*args)
                self.assertEqual(p.returncode, status, p.stderr)
                lines = p.stderr.splitlines()
                if status == 2:
                    self.assertEqual(lines, said + ["Try 'vortel-data --help' for more "
                                                    "information."])
                else:
                    self.assertEqual(lines, said)
        p = run("--version")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertRegex(p.stdout.splitlines()[0], r"^vortel-data \(vortelgen\) \d+\.\d+$")

    def test_dump_shows_each_file(self):
        self.build()
        expected = {
            "SKILLS.DAT": "    1  Melee",
            "CAREERSX.DAT": "Military / Drone Jockey",
            "LANGS.DAT": "    1  English",
            "CLNYLIST.DAT": "Luna Tycho Base",
            "EARTHNAT.DAT": "Nigeria",
        }
        for name, text in expected.items():
            r = run("dump", os.path.join(self.dir, name))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(text, r.stdout, name)

    def test_a_faulty_source_names_file_and_line(self):
        src = os.path.join(self.dir, "src")
        shutil.copytree(SOURCES, src, ignore=shutil.ignore_patterns("CMakeLists.txt"))
        with open(os.path.join(src, "careers.toml"), "a") as f:
            f.write('\n[[career]]\nname = "Ghost"\nbranch = "Nowhere"\nprimary = ["Haunting"]\n')
        r = run("build", src, os.path.join(self.dir, "out"))
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stderr, r'^vortel-data: careers\.toml:\d+: career "Ghost": '
                                   r'no skill is named "Haunting"\n$')

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def copy_sources(self):
        src = os.path.join(self.dir, "src")
        shutil.copytree(SOURCES, src, ignore=shutil.ignore_patterns("CMakeLists.txt", "*.md"))
        return src

    def test_malformed_sources_are_refused_with_file_and_line(self):
        cases = [(b"[~", 1), (b"\n\nname = \xc3\xa9\n", 3), (b"x = " + b"[" * 100000, 1)]
        for text, line in cases:
            src = self.copy_sources()
            with open(os.path.join(src, "skills.toml"), "wb") as f:
                f.write(text)
            r = run("build", src, os.path.join(self.dir, "out"))
            self.assertEqual(r.returncode, 1, (text[:10], r.stderr))
            self.assertTrue(r.stderr.startswith("vortel-data: skills.toml:%d: " % line),
                            (text[:10], r.stderr))
            self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))
            shutil.rmtree(src)

    def test_texts_are_written_in_code_page_437(self):
        src = self.copy_sources()
        with open(os.path.join(src, "skills.toml"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(src, "skills.toml"), "w", encoding="utf-8") as f:
            f.write(text.replace('name = "Melee"', 'name = "M\u00e9l\u00e9e"', 1)
                    .replace('"Melee"', '"M\u00e9l\u00e9e"'))
        with open(os.path.join(src, "careers.toml"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(src, "careers.toml"), "w", encoding="utf-8") as f:
            f.write(text.replace('"Melee"', '"M\u00e9l\u00e9e"'))
        out = os.path.join(self.dir, "out")
        r = run("build", src, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("M\u00e9l\u00e9e", game_facts.skill_names(os.path.join(out, "SKILLS.DAT")))
        with open(os.path.join(out, "SKILLS.DAT"), "rb") as f:
            self.assertIn(b"M\x82l\x82e", f.read())
        # A character the code page lacks is refused with its file and line.
        with open(os.path.join(src, "languages.toml"), "a", encoding="utf-8") as f:
            f.write("\n# Euro\n")
        with open(os.path.join(src, "languages.toml"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(src, "languages.toml"), "w", encoding="utf-8") as f:
            f.write(text.replace('"English"', '"English \u20ac"', 1))
        r = run("build", src, out)
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stderr, r"^vortel-data: languages\.toml:\d+: \"languages\" holds U\+20AC, "
                                   r"which the data files' code page 437 lacks\n$")

    def test_a_failed_build_leaves_the_output_folder_as_it_was(self):
        self.build()
        before = {n: self.read(n) for n in FILES}
        src = self.copy_sources()
        # A new skill, and more careers than a career file holds: found only
        # while the files are made, after the skill files.
        with open(os.path.join(src, "skills.toml"), "a") as f:
            f.write('\n[[skill]]\nname = "Extra Skill"\n')
        with open(os.path.join(src, "careers.toml"), "a") as f:
            for n in range(MAXCAREERS):
                f.write('\n[[career]]\nname = "Extra %d"\nbranch = "Extra"\n'
                        'primary = ["Melee"]\n' % n)
        r = run("build", src, self.dir)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("more than 50 careers", r.stderr)
        after = {n: self.read(n) for n in FILES}
        self.assertEqual(before, after)
        self.assertEqual(sorted(n for n in os.listdir(self.dir) if n != "src"), sorted(FILES))

    def test_a_gap_in_the_skill_file_is_one_line(self):
        self.build()
        # Record 10's name blanked: its length byte made 0.
        patch_record(os.path.join(self.dir, "SKILLS.DAT"), SKILLRECSIZE, 10, SKILL_NAME, b"\0")
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 1, r.stdout)
        self.assertRegex(lines[0], r'^SKILLS\.DAT record 10: an empty name before the named '
                                   r'record 11 \(".+"\); the skills must fill the first records '
                                   r'without a gap$')

    def test_sources_whose_files_the_generator_would_refuse_build_nothing(self):
        src = self.copy_sources()
        with open(os.path.join(src, "skills.toml"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(src, "skills.toml"), "w", encoding="utf-8") as f:
            f.write(text.replace("core = true", "core = false"))
        out = os.path.join(self.dir, "out")
        r = run("build", src, out)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertRegex(r.stderr, r"^vortel-data: the generator would refuse the files built: "
                                   r"SKILLS\.DAT: .*Core.*\n$")
        self.assertFalse(os.path.exists(out))


# The house rules readme.txt gives as examples, each as a change to
# careers.toml's text.
FOURTH_SPECIALTY = """
  [[career.specialty]]
  kind = "R"
  points = 1
  skills = ["Fine Arts", "Etiquette"]
"""


def give_academic_a_fourth_specialty(text):
    start = text.index('name = "Academic"')
    end = text.index("[[career]]", start)
    return text[:end].rstrip("\n") + "\n" + FOURTH_SPECIALTY + "\n" + text[end:]


def remove_the_info_warrior(text):
    start = text.index('[[career]]\nname = "Info Warrior"')
    end = text.index("[[career]]", start + 1)
    return text[:start] + text[end:]


class HouseRules(unittest.TestCase):
    """readme.txt's examples of house rules, done as it says: the sources
    copied and changed, built, checked, and used by the generator."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vortel-house-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.game = os.path.join(self.dir, "game")

    def build_house(self, change):
        src = os.path.join(self.dir, "house")
        shutil.copytree(SOURCES, src, ignore=shutil.ignore_patterns("CMakeLists.txt", "*.md"))
        path = os.path.join(src, "careers.toml")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(change(text))
        r = run("build", src, self.game)
        self.assertEqual(r.returncode, 0, r.stderr)

    def check(self, warnings):
        """The check passes, warning of each of `warnings` and nothing else."""
        r = run("check", self.game)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(sorted(r.stdout.splitlines()),
                         sorted("warning: " + w for w in warnings))
        self.assertEqual(r.stderr, "vortel-data: %d warning%s in %s\n"
                         % (len(warnings), "" if len(warnings) == 1 else "s", self.game))

    def batch(self, *args):
        """One character of a batch on the house data; its JSON."""
        r = harness.run_plain(["--batch=1", "--seed=7", "--data=" + self.game,
                               "--output=" + os.path.join(self.dir, "pages.txt"),
                               "--json=" + os.path.join(self.dir, "chars.jsonl"), *args])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.dir, "chars.jsonl"), encoding="utf-8") as f:
            return json.loads(f.readline())

    def career_line(self, name):
        """The 0-based line of career `name` in the rulebook's career table."""
        r = run("dump", os.path.join(self.game, "CAREERS.DAT"))
        self.assertEqual(r.returncode, 0, r.stderr)
        numbers = [int(l.split()[0]) for l in r.stdout.splitlines()
                   if l[:1].isdigit() and l.endswith(" / " + name)]
        self.assertEqual(len(numbers), 1, r.stdout)
        return numbers[0] - 1

    def test_a_fourth_academic_specialty_is_offered_and_taken(self):
        self.build_house(give_academic_a_fourth_specialty)
        academic = ('career "Academic" has 4 specialty groups of which 4 grant 1 point; '
                    'it needs three groups granting 1 point each')
        self.check(["CAREERS.DAT: " + academic, "CAREERSX.DAT: " + academic])
        character = self.batch("--career=Academic")
        self.assertEqual(character["careers"][0]["name"], "Academic")
        # On the screen the fourth menu offers the new group, and the skill
        # taken from it is the character's.
        saved = os.path.join(self.dir, "run.jsonl")
        with harness.Run(args=["--seed", "3", "--data", self.game, "--json", saved],
                         rows=25) as r:
            r.answer_until(TABLE)
            self.assertEqual(choose_career(r, downs=self.career_line("Academic"))[0],
                             "Academic")
            for _ in range(3):
                r.wait_for(SPECIALTY_MARK)
                before = r.text()
                r.keys("Enter")
                r.wait_until(lambda: r.text() != before, "the next specialty menu")
            rows = r.wait_for("Select a Related specialty from this list of 2 choices")
            self.assertEqual([rows[3].strip(), rows[4].strip()], ["Etiquette", "Fine Arts"])
            r.keys("Enter")
            spending_ready(r)
            r.answer_until(None)
            self.assertEqual(r.wait_exit(), 0, r.dump())
        with open(saved, encoding="utf-8") as f:
            character = json.loads(f.readline())
        self.assertIn("Etiquette", [s["name"] for s in character["skills"]], character)

    def test_a_game_without_the_info_warrior(self):
        self.build_house(remove_the_info_warrior)
        self.check(['CAREERS.DAT: no career named "Info Warrior"',
                    'CAREERSX.DAT: no career named "Info Warrior"'])
        self.assertEqual(self.batch()["edition"], "rulebook")
        r = run("dump", os.path.join(self.game, "CAREERSX.DAT"))
        self.assertNotIn("Info Warrior", r.stdout)


if __name__ == "__main__":
    unittest.main()
