"""Whole runs of the real program in tmux, from the first question to the
saved sheet: one with chosen answers and entered rolls, compared with a page
worked out by hand; one left to the dice, checked against the rules."""

import os
import re
import time
import unittest

import game_facts
import harness
from body_flow import line_pattern, through_careers, today_texts, view_and_file
from screens import CLOSING, pick, saved_lines, type_text

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                        "sheet")


def enter_rolls(run, prompt, column, entries):
    """Type entries into the two-character field at `column` of the row that
    starts with `prompt`: every entry but the last must be refused (the same
    field is offered again, empty), the last one is taken."""
    row = prompt.ljust(column - 1)
    for k, text in enumerate(entries):
        run.wait_for(row + "[__]")
        type_text(run, text)
        run.wait_for(row + "[" + text.ljust(2, "_") + "]")
        run.keys("Enter")
        if k < len(entries) - 1:
            run.wait_for(row + "[__]")


class ChosenAnswers(unittest.TestCase):
    def test_saved_page_matches_the_page_worked_out_by_hand(self):
        with open(os.path.join(FIXTURES, "e2e_chosen_page.txt")) as f:
            expected = f.read().splitlines()
        self.assertEqual(len(expected), 66)
        started = time.time()
        with harness.Run(args=["--seed", "11"], rows=50) as r:
            r.wait_for("Press enter/return key to continue.")
            r.keys("Enter")
            r.wait_for("Deviations from the generation rules")
            r.keys("Enter")
            pick(r, "Select which Career/Skill Database", 1)
            pick(r, "Select your gender", 3)                       # Female
            rows = r.wait_for("Select your homeworld's category")
            self.assertEqual(rows[21], " While designing remember your character is Female.")
            pick(r, "Select your homeworld's category", 2)         # Core
            pick(r, "Select your Core gravity type", 3)            # Normal-G
            pick(r, "Select your Normal-G body type", 4)           # Mesomorph
            pick(r, "Select how to generate character attributes", 2, stays=True)
            # Size refused three times (21, a trailing blank, a minus), then the rest.
            r.wait_for("Roll 4d6-4 ( reroll if zero) for each below:")
            enter_rolls(r, "Size          1-20", 21, ["21", "7 ", "-5", "10"])
            enter_rolls(r, "Dexterity     1-20", 21, [" 9"])
            enter_rolls(r, "Endurance     1-20", 21, ["8"])
            enter_rolls(r, "Determination 1-20", 21, ["12"])
            enter_rolls(r, "Intelligence  1-20", 21, ["+5"])
            enter_rolls(r, "Eloquence     1-20", 21, ["11"])
            enter_rolls(r, "Education     1-20", 21, ["10"])
            table = r.wait_for("      Press enter/return key")
            self.assertEqual(table[2], "                    Roll    Score")
            self.assertEqual(table[3:11], [
                "      Size          10      10",
                "      Strength      10      14",
                "      Dexterity      9       7",
                "      Endurance      8      10",
                "      Determination 12      12",
                "      Intelligence   5       5",
                "      Eloquence     11      11",
                "      Education     10       8",
            ])
            r.keys("Enter")
            pick(r, "Select how to generate term lengths", 2, stays=True)
            enter_rolls(r, "Term #1", 30, ["0", "1.", "4"])   # 0 is refused for the first term
            enter_rolls(r, "Term #2, enter zero to stop", 30, [".5", "0"])
            through_careers(r, player="Dee Hart", name="Mara Quillon")
            shown = view_and_file(r)
            r.wait_for(CLOSING)
            lines, _ = saved_lines(r)
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0)
        finished = time.time()

        self.assertEqual(len(lines), 66)
        date = lines[1][40:]
        self.assertIn(date, today_texts(started, finished))
        self.assertEqual(lines[1][:40], "         VORTEL CHARACTER DATA          ")
        for n, (got, want) in enumerate(zip(lines, expected), start=1):
            if n == 2:
                continue
            self.assertRegex(got, line_pattern(want), "row %d" % n)
        # The display shows the page's first 50 rows.
        for n in range(50):
            self.assertEqual(shown[n], lines[n].rstrip(), "shown row %d" % (n + 1))


GRAVITY = {"Zero-G": 1, "Low-G": 2, "Normal-G": 3, "High-G": 4}
BODY = {"Ectomorph": (-2, 3, 0, -20), "Normal": (0, 0, 0, 0),
        "Mesomorph": (4, -2, 2, 35), "Endomorph": (1, -1, 3, 20)}
ALLOWED_BODIES = {1: {"Ectomorph", "Normal"}, 2: {"Ectomorph", "Normal", "Mesomorph"},
                  3: set(BODY), 4: {"Normal", "Mesomorph", "Endomorph"}}
STR_GRAV = {1: (0, -1, -2, -4), 2: (1, 0, -1, -2), 3: (2, 1, 0, -1), 4: (4, 2, 1, 0)}
DEX_GRAV = {1: (0, 1, 2, 4), 2: (-1, 0, 1, 2), 3: (-2, -1, 0, 1), 4: (-4, -2, -1, 0)}


def field(line, start, pattern):
    """Match `pattern` at 1-based column `start` of a line."""
    m = re.compile(pattern).match(line, start - 1)
    if m is None:
        raise AssertionError("no %r at column %d of %r" % (pattern, start, line))
    return m


class LeftToTheDice(unittest.TestCase):
    def run_random(self, seed, after_term=(1,)):
        with harness.Run(args=["--seed", str(seed)], rows=50) as r:
            r.wait_for("Press enter/return key to continue.")
            r.keys("Enter")
            r.wait_for("Deviations from the generation rules")
            r.keys("Enter")
            pick(r, "Select which Career/Skill Database", 1)
            pick(r, "Select your gender", 1)
            pick(r, "Select your homeworld's category", 1)
            rows = r.wait_for("gravity type")
            question = next(x for x in rows if "gravity type" in x)
            pick(r, question.strip(), 1)
            rows = r.wait_for("body type")
            question = next(x for x in rows if "body type" in x)
            pick(r, question.strip(), 1)
            pick(r, "Select how to generate character attributes", 1)
            for menu in ("Reroll which physical attribute",
                         "Reroll which psychological attribute"):
                pick(r, menu, 1)
            r.wait_for("      Press enter/return key")
            r.keys("Enter")
            pick(r, "Select how to generate term lengths", 1)
            through_careers(r, player="Pat", name="Rolled Ranger", after_term=after_term)
            view_and_file(r)
            r.wait_for(CLOSING)
            lines, data = saved_lines(r)
            r.keys("Enter")
            self.assertEqual(r.wait_exit(), 0)
        return lines, data

    def test_sheet_follows_the_rules(self):
        # Seeds that between them give Core and Frontier worlds of every
        # gravity class, both genders and every body type.
        for seed in (1, 5, 7, 10, 11):
            with self.subTest(seed=seed):
                lines, _ = self.run_random(seed)
                self.assertEqual(len(lines), 66)
                self.check_page(lines)

    def test_a_change_of_career_costs_a_year(self):
        lines, _ = self.run_random(10, after_term=(3, 1))
        self.assertTrue(lines[18][:40].strip(), "a second career on row 19")
        self.check_page(lines)

    def check_page(self, L):
        row = lambda n: L[n - 1]
        for n, line in enumerate(L, start=1):
            self.assertTrue(line == " " or not line.endswith(" "), "row %d" % n)
            self.assertLessEqual(len(line), 79)
        for n in (1, 3, 9, 20):
            self.assertEqual(row(n), " ")

        # Homeworld and body.
        gm = field(row(7), 41, r"Gravity: +(\d+\.\d\d)g (Zero-G|Low-G|Normal-G|High-G)$")
        g = GRAVITY[gm.group(2)]
        gval = float(gm.group(1))
        _, lowest, highest = game_facts.GRAVITY_BANDS[g]
        self.assertTrue(lowest <= gval <= highest, (g, gval))
        category = field(row(8), 41, r"(Core|Frontier):").group(1)
        if category == "Core":
            self.assertIn(g, (1, 3))
        body = field(row(15), 54, r"(\w+)$").group(1)
        self.assertIn(body, ALLOWED_BODIES[g])
        mods = BODY[body]
        gender = field(row(10), 41, r"(Male|Female)").group(1)

        # Attributes and the Strength and Dexterity tables.
        def attr(n, label):
            m = field(row(n), 1, re.escape(label) + r"([ \d]{3})/\+(\d+)")
            v = int(m.group(1))
            self.assertEqual(int(m.group(2)), v // 4, label)
            return v
        size = attr(10, "Size")
        endur = attr(11, "End ")
        det, intel, elo, edu = (attr(n, lab) for n, lab in
                                ((13, "Det "), (14, "Int "), (15, "Elo "), (16, "Edu ")))
        for v in (size, det, intel, elo):
            self.assertTrue(1 <= v <= 20)
        self.assertGreaterEqual(edu, 1)
        self.assertGreaterEqual(endur, max(1, mods[2] + 1))

        def table(n, label):
            m = field(row(n), 1, re.escape(label) + r"((?:[ \d]{3}/\+\d+ ){4})")
            groups = re.findall(r"([ \d]{3})/\+(\d+) ", m.group(1))
            vals = [int(a) for a, _ in groups]
            for (a, q) in groups:
                self.assertEqual(int(q), int(a) // 4)
            return vals
        strs = table(7, "Str ")
        dexs = table(8, "Dex ")
        self.assertEqual(strs, [max(1, STR_GRAV[g][e] + mods[0] + size) for e in range(4)])
        dex_roll = None
        for roll in range(1, 21):
            if dexs == [max(1, DEX_GRAV[g][e] + mods[1] + roll) for e in range(4)]:
                dex_roll = roll
        self.assertIsNotNone(dex_roll, dexs)
        strength = strs[2]

        # Derived values.
        first_mass = size * 3 + 50 + mods[3]
        mass = size * 2 + 40 + mods[3] if gender == "Female" else first_mass
        self.assertEqual(field(row(16), 54, r"([ \d]{3}) kg$").group(1).strip(), str(mass))
        self.assertEqual(int(field(row(11), 15, r"Life Level = (\d+)").group(1)),
                         first_mass // 10)
        self.assertEqual(int(field(row(10), 15, r"Consciousness = (\d+)").group(1)),
                         first_mass // 20)
        self.assertEqual(int(field(row(17), 54, r"([ \d]{3}) kg$").group(1)),
                         (size + strength) * 2)
        self.assertEqual(int(field(row(18), 54, r"([ \d]{3}) m$").group(1)), strength * 8)
        field(row(12), 54, r"(Unattractive|Plain|Good-Looking|Attractive|Sensational)$")
        field(row(13), 54, r"(Poor|Average|Excellent|Exceptional)$")
        field(row(14), 54, r"(Poor|Average|Excellent|Exceptional)$")

        # Careers: age is 18 plus the years served (and one for a change).
        age = int(field(row(10), 54, r"Age: +(\d+)$").group(1))
        first = field(row(18), 1, r"(\d+) (.{27})([ \d]\d)yrs")
        terms1, years1 = int(first.group(1)), int(first.group(3))
        self.assertTrue(first.group(2).strip(), "a first career is always chosen")
        years2 = 0
        if row(19)[:40].strip():
            second = field(row(19), 1, r"(\d+) (.{27})([ \d]\d)yrs")
            years2 = int(second.group(3))
            terms2 = int(second.group(1))
            self.assertGreaterEqual(terms2, 1)
            self.assertLessEqual(terms1 + terms2, 6)
            age_expected = 18 + years1 + years2 + 1
        else:
            self.assertLessEqual(terms1, 6)
            age_expected = 18 + years1
        self.assertGreaterEqual(terms1, 1)
        self.assertTrue(terms1 <= years1 <= 10 * terms1)
        self.assertEqual(age, age_expected)
        self.assertEqual(int(field(row(11), 41, r"Birth Year:  (\d+)$").group(1)), 2417 - age)

        # Skills: names right-aligned in 26 columns, totals in 3.
        melee = 0
        skills = []
        for n in range(21, 65):
            left = row(n)[:29]
            if not left.strip():
                break
            m = re.match(r"^ *(\S.{0,25})([ \d]{2}\d)$", left)
            self.assertIsNotNone(m, "row %d" % n)
            self.assertEqual(len(left), 29)
            skills.append(m.group(1))
            if m.group(1) == "Melee":
                melee = int(m.group(2))
        self.assertEqual(len(set(skills)), len(skills))
        bcd = "%.1f" % ((melee + strength) // 3 / 10)
        self.assertEqual(field(row(19), 41, r"Strike Damage +([\d.]+) DPV$").group(1), bcd)


class FilingFails(unittest.TestCase):
    def test_unwritable_file_ends_the_run_with_the_error_and_no_closing_page(self):
        with harness.Run(args=["--seed", "5"], rows=50) as r:
            r.wait_for("Press enter/return key to continue.")
            # Once the run has checked its output file, a folder takes the
            # file's place: it can never be opened for writing.
            os.mkdir(os.path.join(r.cwd, "VRTLCHAR.TXT"))
            with open(os.path.join(r.cwd, "VRTLCHAR.TXT", "keep"), "w") as f:
                f.write("old")
            r.keys("Enter")
            r.wait_for("Deviations from the generation rules")
            r.keys("Enter")
            pick(r, "Select which Career/Skill Database", 1)
            for q in ("Select your gender", "Select your homeworld's category"):
                pick(r, q, 1)
            for part in ("gravity type", "body type"):
                rows = r.wait_for(part)
                pick(r, next(x for x in rows if part in x).strip(), 1)
            pick(r, "Select how to generate character attributes", 2, stays=True)
            for name in ("Size", "Dexterity", "Endurance", "Determination",
                         "Intelligence", "Eloquence", "Education"):
                enter_rolls(r, name.ljust(13) + " 1-20", 21, ["10"])
            r.wait_for("      Press enter/return key")
            r.keys("Enter")
            pick(r, "Select how to generate term lengths", 2, stays=True)
            enter_rolls(r, "Term #1", 30, ["3"])
            enter_rolls(r, "Term #2, enter zero to stop", 30, [".5", "0"])
            through_careers(r, player="P", name="C")
            view_and_file(r)
            status = r.wait_exit()
            screen = r.wait_for("vortelgen-e2e: exited")
            err = r.stderr_bytes().decode("cp437")
            before, after = r.stty()
            kept = os.listdir(os.path.join(r.cwd, "VRTLCHAR.TXT"))
        self.assertEqual(status, 21)  # EISDIR
        self.assertEqual(before, after, "the terminal is given back as it was")
        self.assertIn("vortelgen-e2e: starting", "\n".join(screen))
        self.assertEqual(kept, ["keep"])
        first, page = err.split("\n", 1)
        self.assertEqual(first,
                         "vortelgen-fast: runtime error 21: cannot write VRTLCHAR.TXT: Is a directory")
        # The character is not lost: its page follows the error line.
        lines = page.split("\r\n")
        self.assertEqual(len(lines), 67, page)
        # Then the way to file it once the fault is mended.
        self.assertRegex(lines[-1], r"^vortelgen-fast: nothing filed after \d+ answers; go on "
                                    r"with: vortelgen-fast --replay [A-Za-z0-9_-]+\n$")
        self.assertIn("VORTEL CHARACTER DATA", lines[1])
        self.assertTrue(lines[3].startswith("C"), lines[3])
        self.assertNotIn(CLOSING, "\n".join(screen))


if __name__ == "__main__":
    harness.main()
