"""The vortel-data command: build, check and dump as a game master runs them."""

import os
import shutil
import subprocess
import tempfile
import unittest

from game_facts import (CAREERRECSIZE, LANGRECSIZE, MAXCAREERS, MAXLANGS, MAXSKILLS,
                        SKILL_MAXLEVEL, SKILLRECSIZE, patch_record)

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
FILES = ["SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
         "LANGS.DAT", "CLNYLIST.DAT", "EARTHNAT.DAT", "NAMES.DAT"]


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
        self.assertIn("English\n  male (30): James Thomas", r.stdout)
        self.assertIn("* (every other language)", r.stdout)
        path = os.path.join(self.dir, "NAMES.DAT")
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        # Drop one English given name of a man and every mixed family name.
        dropped = [l for l in lines if not l.startswith(b"S *")]
        dropped.remove(next(l for l in dropped if l.startswith(b"M English")))
        with open(path, "wb") as f:
            f.write(b"\r\n".join(dropped))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        out = r.stdout.splitlines()
        self.assertIn('NAMES.DAT: "English" has 29 given names of men, fewer than 30', out)
        self.assertIn('NAMES.DAT: "*" has 0 family names, fewer than 30', out)
        # A name the name field would refuse.
        with open(path, "wb") as f:
            f.write(b"\r\n".join(lines[:1] + [b"M " + b"English".ljust(27) + b"Jo~e"]))
        r = run("check", self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stdout, r"NAMES\.DAT line 2: name \"Jo~e\"")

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


if __name__ == "__main__":
    unittest.main()
