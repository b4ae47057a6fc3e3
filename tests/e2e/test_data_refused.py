"""A data file the program cannot use ends the run before the first page.

Every data file of both editions is read and checked when the program
starts, before the terminal is touched: with one file spoiled the program
ends at once, with no key pressed, one line naming the file (and the record,
field and value where one is refused) and the exit status of the fault.
"""

import errno
import os
import re
import struct
import unittest

import game_facts
import harness


def spoil_skill(cwd, name, record, offset, data):
    game_facts.patch_record(os.path.join(cwd, name), game_facts.SKILLRECSIZE,
                            record, offset, data)


def spoil_career(cwd, name, record, offset, data):
    game_facts.patch_record(os.path.join(cwd, name), game_facts.CAREERRECSIZE,
                            record, offset, data)


def replace_with_folder(cwd, name):
    os.remove(os.path.join(cwd, name))
    os.mkdir(os.path.join(cwd, name))


def short_of(name):
    """The line for a run whose folder lacks one data file: it is no data
    folder, and no other folder holds the data."""
    return re.compile(r"^vortelgen-fast: runtime error 2: no folder holds the seven game data "
                      r"files .*/run \(lacks %s\)" % re.escape(name))


class DataRefused(unittest.TestCase):

    def check_refused(self, spoil, expected, code=3):
        def prepare(cwd):
            self.assertTrue(os.path.exists(os.path.join(cwd, "SKILLS.DAT")),
                            "no game data in the run's folder: build the game_data target")
            spoil(cwd)

        with harness.Run(rows=25, build="fast", prepare=prepare) as r:
            # No key is sent: the fault is found before the first page.
            status = r.wait_exit()
            rows = r.wait_for("vortelgen-e2e: exited")
            text = "\n".join(rows)
            self.assertNotIn("to continue.", text, "a title page was shown")
            # The terminal was given back: the shell's screen, cursor and modes.
            self.assertIn("vortelgen-e2e: starting", text, r.dump())
            self.assertEqual(r.flag("alternate_on"), "0")
            self.assertEqual(r.flag("cursor_flag"), "1", "cursor left hidden")
            before, after = r.stty()
            self.assertEqual(before, after, "terminal modes not restored")
            self.assertEqual(status, code, r.stderr())
            lines = r.stderr().splitlines()
            if isinstance(expected, re.Pattern):
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], expected)
            else:
                self.assertEqual(lines, ["vortelgen-fast: runtime error %d: %s"
                                         % (code, expected() if callable(expected) else expected)])
            # No character was filed.
            self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    def test_max_level_above_ten_in_the_rulebook_skills(self):
        self.check_refused(
            lambda cwd: spoil_skill(cwd, "SKILLS.DAT", 1, game_facts.SKILL_MAXLEVEL, struct.pack("<h", 12)),
            'SKILLS.DAT record 1 ("Melee"): maxLevel 12 is outside 0..10')

    def test_skill_type_out_of_range_in_the_extended_careers(self):
        self.check_refused(
            lambda cwd: spoil_career(cwd, "CAREERSX.DAT", 2, game_facts.CAREER_SKILLTYPE + 4, bytes([7])),
            'CAREERSX.DAT record 2 ("Sea Military"): skillType[5] 7 is not 1, 2 or 3')

    def test_a_missing_languages_file(self):
        self.check_refused(
            lambda cwd: os.remove(os.path.join(cwd, "LANGS.DAT")),
            short_of("LANGS.DAT"), code=2)

    def test_a_cool_bonus_the_sheet_cannot_show(self):
        self.check_refused(
            lambda cwd: spoil_career(cwd, "CAREERSX.DAT", 2, game_facts.CAREER_COOL,
                                     struct.pack("<h", -32767)),
            'CAREERSX.DAT record 2 ("Sea Military"): coolBonus -32767 is outside -200..1998 '
            '(the coolness the sheet can show after five terms)')

    def test_a_gap_in_the_skills_is_blamed_on_the_skill_file(self):
        def blank_record_ten(cwd):
            blank_record_ten.next_name = game_facts.skill_names(
                os.path.join(cwd, "SKILLS.DAT"))[10]
            spoil_skill(cwd, "SKILLS.DAT", 10, game_facts.SKILL_NAME, bytes([0]))

        def expected():
            return ('SKILLS.DAT record 10: an empty name before the named record 11 ("%s"); '
                    'the skills must fill the first records without a gap'
                    % blank_record_ten.next_name)

        self.check_refused(blank_record_ten, expected)

    def test_a_control_character_in_a_colony_name(self):
        def backspace_in_world(cwd):
            path = os.path.join(cwd, "CLNYLIST.DAT")
            with open(path, "rb") as f:
                data = bytearray(f.read())
            second_line = data.index(b"\r\n") + 2
            data[second_line + game_facts.COLUMNS["COLONY_WORLD"][0]] = 8  # the world's second character
            with open(path, "wb") as f:
                f.write(data)

        self.check_refused(backspace_in_world,
                           "CLNYLIST.DAT line 2: worldName character 2 is the control byte 8")

    def test_a_colony_list_of_printable_garbage(self):
        spoilt = {}

        def garbage(cwd):
            spoilt["line"] = game_facts.write_garbage(os.path.join(cwd, "CLNYLIST.DAT"), 1)

        self.check_refused(garbage, lambda: game_facts.garbage_colony_refusal(spoilt["line"]))

    def test_a_nations_list_of_printable_garbage(self):
        spoilt = {}

        def garbage(cwd):
            spoilt["line"] = game_facts.write_garbage(os.path.join(cwd, "EARTHNAT.DAT"), 2)

        self.check_refused(garbage, lambda: game_facts.garbage_nation_refusal(spoilt["line"]))

    def test_language_points_that_are_no_number(self):
        spoilt = {}

        def letter_for_points(cwd):
            path = os.path.join(cwd, "CAREERS.DAT")
            spoilt["name"] = game_facts.career_name(path, 1)
            spoilt["second"] = game_facts.career_lang_info(path, 1)[1]
            spoil_career(cwd, "CAREERS.DAT", 1, game_facts.CAREER_LANGINFO + 1, b"x")

        self.check_refused(letter_for_points, lambda: (
            'CAREERS.DAT record 1 ("%s"): langInfo points "x%s" is not a number'
            % (spoilt["name"], spoilt["second"])))

    def test_a_gap_among_the_languages(self):
        spoilt = {}

        def blank_record_two(cwd):
            path = os.path.join(cwd, "LANGS.DAT")
            spoilt["next"] = game_facts.language_names(path)[2]
            game_facts.patch_record(path, game_facts.LANGRECSIZE, 2, game_facts.LANG_NAME,
                                    bytes([0]))

        self.check_refused(blank_record_two, lambda: (
            'LANGS.DAT record 2: an empty name before the named record 3 ("%s"); the '
            'languages must fill the first records without a gap' % spoilt["next"]))

    def test_a_missing_nations_file_is_found_before_the_first_page(self):
        self.check_refused(
            lambda cwd: os.remove(os.path.join(cwd, "EARTHNAT.DAT")),
            short_of("EARTHNAT.DAT"), code=2)

    def test_a_folder_in_place_of_a_list_file(self):
        self.check_refused(
            lambda cwd: replace_with_folder(cwd, "CLNYLIST.DAT"),
            "cannot read CLNYLIST.DAT: Is a directory", code=errno.EISDIR)

    def test_a_folder_in_place_of_a_record_file(self):
        self.check_refused(
            lambda cwd: replace_with_folder(cwd, "SKILLS.DAT"),
            "cannot read SKILLS.DAT: Is a directory", code=errno.EISDIR)


if __name__ == "__main__":
    harness.main()
