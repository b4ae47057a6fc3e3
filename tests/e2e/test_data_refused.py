"""A data file with a value the tables cannot take ends the run cleanly.

The run goes through the questions before the careers step with answers
typed in; when the careers step reads the databases, the spoiled value is
refused: the terminal is given back, one line names the file, the record,
the field and the value, and the exit status is not zero.
"""

import os
import struct
import unittest

import game_facts
import harness

TITLE = "Select which Career/Skill Database"


def spoil_skill(cwd, name, record, offset, data):
    game_facts.patch_record(os.path.join(cwd, name), game_facts.SKILLRECSIZE,
                            record, offset, data)


def spoil_career(cwd, name, record, offset, data):
    game_facts.patch_record(os.path.join(cwd, name), game_facts.CAREERRECSIZE,
                            record, offset, data)


def to_careers(r, edition_keys):
    """Answer every question up to the careers step."""
    r.wait_for("to continue.")
    r.keys("Enter")
    r.wait_for("Deviations from the generation rules")
    r.keys("Enter")
    r.wait_for(TITLE)
    r.keys(*edition_keys)
    r.wait_for("Select your gender")
    r.keys("Down", "Enter")                       # Male
    r.wait_for("Select your homeworld's category")
    r.keys("Down", "Enter")                       # Core
    r.wait_for("Select your Core gravity type")
    r.keys("Down", "Down", "Enter")               # Normal-G
    r.wait_for("Select your Normal-G body type")
    r.keys("Down", "Down", "Enter")               # Normal
    r.wait_for("Select how to generate character attributes")
    r.keys("Down", "Enter")                       # the user enters the rolls
    r.wait_for("Roll 4d6-4")
    for roll in ("10", "9", "8", "16", "15", "11", "12"):
        r.type(roll)
        r.keys("Enter")
    r.wait_for("Press enter/return key")
    r.keys("Enter")
    r.wait_for("Select how to generate term lengths")
    r.keys("Down", "Enter")
    r.wait_for("Roll 1d10")
    r.type("5")
    r.keys("Enter")
    r.type("0")
    r.keys("Enter")


class DataRefused(unittest.TestCase):

    def check_refused(self, spoil, edition_keys, expected, code=3):
        with harness.Run(rows=25, build="fast") as r:
            self.assertTrue(os.path.exists(os.path.join(r.cwd, "SKILLS.DAT")),
                            "no game data in the run's folder: build the game_data target")
            spoil(r.cwd)
            to_careers(r, edition_keys)
            status = r.wait_exit()
            rows = r.wait_for("vortelgen-e2e: exited")
            text = "\n".join(rows)
            # The terminal was given back: the shell's screen, cursor and modes.
            self.assertIn("vortelgen-e2e: starting", text, r.dump())
            self.assertEqual(r.flag("alternate_on"), "0")
            self.assertEqual(r.flag("cursor_flag"), "1", "cursor left hidden")
            before, after = r.stty()
            self.assertEqual(before, after, "terminal modes not restored")
            self.assertEqual(status, code, r.stderr())
            self.assertEqual(r.stderr().splitlines(),
                             ["vortelgen-fast: runtime error %d: %s" % (code, expected)])
            # No character was filed.
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    def test_max_level_above_ten_in_the_rulebook_skills(self):
        self.check_refused(
            lambda cwd: spoil_skill(cwd, "SKILLS.DAT", 1, game_facts.SKILL_MAXLEVEL, struct.pack("<h", 12)),
            ["Enter"],
            'SKILLS.DAT record 1 ("Melee"): maxLevel 12 is outside 0..10')

    def test_skill_type_out_of_range_in_the_extended_careers(self):
        self.check_refused(
            lambda cwd: spoil_career(cwd, "CAREERSX.DAT", 2, game_facts.CAREER_SKILLTYPE + 4, bytes([7])),
            ["Down", "Enter"],
            'CAREERSX.DAT record 2 ("Sea Military"): skillType[5] 7 is not 1, 2 or 3')

    def test_a_missing_languages_file(self):
        self.check_refused(
            lambda cwd: os.remove(os.path.join(cwd, "LANGS.DAT")),
            ["Enter"],
            "cannot open LANGS.DAT: No such file or directory", code=2)


if __name__ == "__main__":
    harness.main()
