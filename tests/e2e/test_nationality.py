"""A whole run on the real program through an open colony, the nation
browser, the names screen and the languages screen; the saved page is
checked against the data files and the choices made."""

import os
import re
import unittest

import harness
from game_facts import (column, skill_names, language_names, career_name,
                        career_lang_info, SETTINGYEAR)
from screens import (ATTRIBUTE_METHOD, BLUE, CATEGORY, CHARACTER, COLONY_BROWSER, FINISH,
                     GENDER, PLAYER, SPECIALTY_MARK, TABLE, TERM_METHOD, finish_run,
                     finish_spending, to_edition_menu)

TIMEOUT = 30.0
# The nation page's labels as they stand before their value fields.
NATION_NUMBER = "Number".ljust(14) + " "
NATION_COUNTRY = "Country".ljust(14) + " "


# ---- reading the data files the run uses, independently of the program ----

def whole_number(text):
    """A field that is wholly a number, else 0 (leading blanks skipped)."""
    t = text.lstrip(" ")
    try:
        if t.startswith("+"):
            t = t[1:]
        return int(t) if t and t.lstrip("-").isdigit() else 0
    except ValueError:
        return 0


def list_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    data = data.split(b"\x1a")[0]
    lines, line, i = [], b"", 0
    while i < len(data):
        c = data[i:i + 1]
        if c == b"\r":
            if data[i + 1:i + 2] == b"\n":
                i += 1
            lines.append(line)
            line = b""
        else:
            line += c
        i += 1
    # A line end closing the last line starts no further line.
    if line or not lines:
        lines.append(line)
    return [l[:255].decode("cp437") for l in lines[1:]] or [""]


def colonies(path):
    out = []
    for n, line in enumerate(list_lines(path), start=1):
        out.append({
            "number": n,
            "nationality": column(line, "COLONY_NATIONALITY"),
            "founded": whole_number(column(line, "COLONY_FOUNDED")),
            "system": column(line, "COLONY_SYSTEM"),
            "world": column(line, "COLONY_WORLD"),
            "location": column(line, "COLONY_LOCATION"),
            "size": column(line, "COLONY_SIZE"),
            "gravity": column(line, "COLONY_GRAVITY"),
            "class": whole_number(column(line, "COLONY_CLASS")),
        })
    return out


def nations(path):
    return [{"country": column(l, "NATION_COUNTRY").rstrip(" "),
             "languages": column(l, "NATION_LANGUAGES").rstrip(" ")}
            for l in list_lines(path)]


def next_lang(rest):
    """The first name of a '*' list and the rest of the list."""
    k = rest.find("*")
    if k >= 2:
        return rest[:k][:26], rest[k + 1:]
    return rest[:26], ""


def granted(names_list, known_languages):
    """Languages of a '*' list up to the first name that is not a language."""
    out, rest = [], names_list
    while rest:
        name, rest = next_lang(rest)
        if name not in known_languages:
            break
        out.append(name)
    return out


# ---- driving the screens ----

def wait_change(run, before):
    run.wait_until(lambda: run.screen() != before, "the screen to change",
                   timeout=TIMEOUT)


def drive_to_colonies(r, browser=True):
    """Answers every question up to the colony browser: a male Core
    Normal-G character with every attribute roll 10, one five-year term of
    the first career in which Linguistics is bought at level 0.  With
    `browser`, waits for the colony browser's first page."""
    skills = skill_names(os.path.join(r.cwd, "SKILLS.DAT"))
    to_edition_menu(r)
    r.keys("Enter")
    r.wait_for(GENDER, timeout=TIMEOUT)
    r.keys("Down", "Enter")
    r.wait_for(CATEGORY, timeout=TIMEOUT)
    r.keys("Down", "Enter")
    r.wait_for("Select your Core gravity type", timeout=TIMEOUT)
    r.keys("Down", "Down", "Enter")
    r.wait_for("Select your Normal-G body type", timeout=TIMEOUT)
    r.keys("Down", "Down", "Enter")
    r.wait_for(ATTRIBUTE_METHOD, timeout=TIMEOUT)
    r.keys("Down", "Enter")
    for name in ["Size", "Dexterity", "Endurance", "Determination",
                 "Intelligence", "Eloquence", "Education"]:
        r.wait_for(name.ljust(13) + " 1-20", timeout=TIMEOUT)
        r.type("10")
        r.keys("Enter")
    r.wait_for("      Press enter/return key", timeout=TIMEOUT)
    r.keys("Enter")
    r.wait_for(TERM_METHOD.strip(), timeout=TIMEOUT)
    r.keys("Down", "Enter")
    r.wait_for("Term #1", timeout=TIMEOUT)
    r.type("5")
    r.keys("Enter")
    r.wait_for("Term #2, enter zero to stop", timeout=TIMEOUT)
    r.type("0")
    r.keys("Enter")

    # Background skills: nothing bought.
    r.wait_for(FINISH, timeout=TIMEOUT)
    finish_spending(r)
    r.wait_for(TABLE, timeout=TIMEOUT)
    r.keys("Enter")  # the first career
    # Its specialty choices, then the one term.
    while r.wait_any([SPECIALTY_MARK, "Turning Point:"], timeout=TIMEOUT)[0] != \
            "Turning Point:":
        before = r.screen()
        r.keys("Enter")
        wait_change(r, before)
    # Linguistics at level 0 in the term (it is skill k of the list).
    k = skills.index("Linguistics") + 1
    r.keys(*(["Down"] * (k - 1)), "Right")
    finish_spending(r)
    if browser:
        r.wait_for(COLONY_BROWSER, timeout=TIMEOUT)


class WholeRunThroughAnOpenColony(unittest.TestCase):
    def assert_value_on_blue(self, r, rows, row, value):
        """The value of the field on `row` stands on blue, its brackets not."""
        text = rows[row - 1]
        first = text.index("[") + 1
        cells = r.cells()[row - 1]
        self.assertEqual("".join(c.ch for c in cells[first:first + len(value)]), value)
        self.assertEqual({c.bg for c in cells[first:first + len(value)]}, {BLUE}, text)
        self.assertNotEqual(cells[first - 1].bg, BLUE, text)
        self.assertNotEqual(cells[first + len(value)].bg, BLUE, text)

    def test_saved_page(self):
        with harness.Run(args=["--seed", "7"], rows=50, build="fast") as r:
            skills = skill_names(os.path.join(r.cwd, "SKILLS.DAT"))
            langs = language_names(os.path.join(r.cwd, "LANGS.DAT"))
            self.assertIn("Linguistics", skills)
            first_career = career_name(os.path.join(r.cwd, "CAREERS.DAT"), 1)

            drive_to_colonies(r)

            # Colony browser: the first open colony that fits a Core,
            # Normal-G character aged 23.
            age, birth = 23, SETTINGYEAR - 23
            fits = [c for c in colonies(os.path.join(r.cwd, "CLNYLIST.DAT"))
                    if c["location"] == "C" and c["class"] == 3 and c["founded"] <= birth]
            open_ones = [i for i, c in enumerate(fits) if c["nationality"].startswith("*")]
            self.assertTrue(open_ones, "the data has no open Core Normal-G colony")
            home = fits[open_ones[0]]
            self.assertIn("Number [%4d]" % fits[0]["number"], r.text())
            # Up on the first colony stays there.
            r.keys("Up", *(["Down"] * open_ones[0]))
            r.wait_for("Number [%4d]" % home["number"], timeout=TIMEOUT)
            rows = r.wait_for("World Name  [%s]" % home["world"], timeout=TIMEOUT)
            self.assert_value_on_blue(r, rows, 12, home["world"])
            r.keys("Enter")

            # Nation browser over every nation: pick one some way down the
            # list that has two or more languages of the file.
            all_nations = nations(os.path.join(r.cwd, "EARTHNAT.DAT"))
            pick = next(i for i, n in enumerate(all_nations)
                        if i >= 3 and len(granted(n["languages"], langs)) >= 2)
            nation = all_nations[pick]
            r.wait_for("Use up/down arrows to scroll choices", timeout=TIMEOUT)
            r.wait_for(NATION_NUMBER + "[   1]", timeout=TIMEOUT)
            r.keys("Up", *(["Down"] * pick))
            r.wait_for(NATION_NUMBER + "[%4d]" % (pick + 1), timeout=TIMEOUT)
            rows = r.wait_for(NATION_COUNTRY + "[%s]" % nation["country"], timeout=TIMEOUT)
            self.assert_value_on_blue(r, rows, 6, nation["country"])
            r.keys("Enter")

            r.wait_for(PLAYER, timeout=TIMEOUT)
            self.assertEqual(r.screen()[2].rstrip(), " Gender = Male")
            r.type("Ada Quill")
            r.keys("Enter")
            r.wait_for(CHARACTER, timeout=TIMEOUT)
            r.type("Rho Venn")
            r.keys("Enter")

            # The languages screen: natives and career languages known.
            r.wait_for("Languages", timeout=TIMEOUT)
            r.wait_for(FINISH, timeout=TIMEOUT)
            screen = r.screen()
            natives = granted(nation["languages"], langs)
            career_langs = granted(
                career_lang_info(os.path.join(r.cwd, "CAREERS.DAT"), 1)[6:], langs)
            known = set(natives) | set(career_langs)
            visible = min(23, len(langs))
            for row in range(visible):
                line = screen[1 + row][1:37]
                self.assertEqual(line[:26].strip(), langs[row])
                self.assertEqual(line[26:], "      -  0" if langs[row] in known
                                 else "      1  -", langs[row])
            buy = next(i for i in range(visible) if langs[i] not in known)
            r.keys(*(["Down"] * buy), "Right")
            r.wait_for(langs[buy].rjust(26) + "   *  -  0", timeout=TIMEOUT)
            finish_spending(r)

            page = finish_run(self, r)
        self.assertEqual(len(page), 66)

        def left(row):
            return page[row - 1][:40].rstrip()

        def right(row):
            return page[row - 1][40:]

        for blank in (1, 3, 9, 20, 65, 66):
            self.assertEqual(page[blank - 1], " ", "row %d" % blank)
        self.assertTrue(page[1].startswith(" " * 9 + "VORTEL CHARACTER DATA"))
        # One term of five years in the first career; no second career.
        self.assertEqual(left(18), "1 " + first_career.ljust(27) + " 5yrs")
        self.assertEqual(left(19), "")
        nationality = nation["country"]
        gravity = float(home["gravity"]) if home["gravity"].strip() else 0.0
        self.assertEqual(left(4), "Rho Venn")
        self.assertEqual(right(4), "Nationality: " + nationality)
        self.assertEqual(left(5), "% Ada Quill")
        self.assertEqual(right(5), ("Home System: " + home["system"]).rstrip())
        self.assertEqual(right(6), ("Home Planet: " + home["world"]).rstrip())
        self.assertEqual(right(7), "Gravity: %4.2fg Normal-G" % gravity)
        self.assertEqual(right(8), ("Core:".ljust(13) + home["size"]).rstrip())
        self.assertEqual(right(10), "Male  ".ljust(13) + "Age: 23")
        self.assertEqual(right(11), "Birth Year:  %d" % birth)

        # Languages from row 21 in file order: the known ones and the bought one.
        spoken = [l for l in langs if l in known or l == langs[buy]]
        for i, name in enumerate(spoken):
            self.assertEqual(right(21 + i).rstrip(), name, "language row %d" % (21 + i))
        self.assertEqual(right(21 + len(spoken)).strip(), "")
        # Linguistics was bought at level 0 and is on the sheet.
        skill_rows = [p[:29] for p in page[20:64]]
        self.assertIn("Linguistics".rjust(26) + "  0", skill_rows)


def colony_line(nationality, founded, system, world, location, size, gravity, cls):
    return (nationality.ljust(19) + str(founded).rjust(4) + "  " + system.ljust(22) +
            world.ljust(18) + location + " " + size.ljust(10) + gravity.rjust(4) +
            "   " + str(cls))


def write_colonies(cwd, lines, line_end="\r\n"):
    with open(os.path.join(cwd, "CLNYLIST.DAT"), "wb") as f:
        f.write(line_end.join(["Nationality        Year  System"] + lines).encode("cp437"))


def unix_line_ends(cwd, name):
    path = os.path.join(cwd, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data.replace(b"\r\n", b"\n"))


class ListFaults(unittest.TestCase):
    def check_ended(self, r, code, message):
        status = r.wait_exit()
        r.wait_for("vortelgen-e2e: exited", timeout=TIMEOUT)
        self.assertEqual(status, code, r.stderr())
        line = r.stderr().strip()
        if isinstance(message, str):
            self.assertEqual(line, "vortelgen-fast: runtime error %d: %s" % (code, message))
        else:
            self.assertRegex(line, message)
        # The terminal is given back.
        self.assertEqual(r.flag("alternate_on"), "0")
        before, after = r.stty()
        self.assertEqual(before, after, "terminal modes not restored")
        self.assertFalse(os.path.exists(os.path.join(r.cwd, "VRTLCHAR.TXT")))

    # The lists are read when the program starts: a fault ends the run
    # before the first page, with no question asked.  A folder short of a
    # list is no data folder at all.
    def test_missing_nations_list_ends_the_run_before_the_first_page(self):
        with harness.Run(args=["--seed", "3"], rows=25, build="fast",
                         prepare=lambda cwd: os.remove(os.path.join(cwd, "EARTHNAT.DAT"))) as r:
            self.check_ended(r, 2, re.compile(
                r"^vortelgen-fast: runtime error 2: no folder holds the seven game data files "
                r".*/run \(lacks EARTHNAT\.DAT\)"))

    def test_missing_colony_list(self):
        with harness.Run(args=["--seed", "3"], rows=25, build="fast",
                         prepare=lambda cwd: os.remove(os.path.join(cwd, "CLNYLIST.DAT"))) as r:
            self.check_ended(r, 2, re.compile(
                r"^vortelgen-fast: runtime error 2: no folder holds the seven game data files "
                r".*/run \(lacks CLNYLIST\.DAT\)"))

    def test_colony_list_longer_than_the_table_is_refused(self):
        lines = [colony_line("*", 2200, "Sys %d" % i, "World %d" % i, "C", "Small", "1.00", 3)
                 for i in range(1, 142)]
        with harness.Run(args=["--seed", "3"], rows=25, build="fast",
                         prepare=lambda cwd: write_colonies(cwd, lines)) as r:
            self.check_ended(r, 3, "CLNYLIST.DAT line 142: more than 140 colonies")

    def test_no_colony_fits_then_every_colony_is_offered(self):
        self.check_no_colony_fits("\r\n")

    def test_lists_with_unix_line_ends_read_line_by_line(self):
        # LF alone ends a line too: the two colonies are two, not one long
        # heading, and the Earth nations are read as well.
        self.check_no_colony_fits("\n")

    def check_no_colony_fits(self, line_end):
        # A Core Normal-G world founded after the character's birth and a
        # Frontier world: nothing fits a Core Normal-G character aged 23.
        lines = [
            colony_line("*", 2400, "Late One", "Dawn", "C", "Small", "1.00", 3),
            colony_line("Nowhere Land", 2100, "Far Reach", "Rim", "F", "Outpost", "1.50", 4),
        ]

        def prepare(cwd):
            write_colonies(cwd, lines, line_end)
            if line_end == "\n":
                unix_line_ends(cwd, "EARTHNAT.DAT")

        with harness.Run(args=["--seed", "3"], rows=50, build="fast", prepare=prepare) as r:
            drive_to_colonies(r, browser=False)
            r.wait_for("No colony on the list fits this character", timeout=TIMEOUT)
            r.wait_for("Press enter/return key to see every colony", timeout=TIMEOUT)
            r.keys("Down", "Enter")
            r.wait_for("Number [   1]", timeout=TIMEOUT)
            r.keys("Down")
            r.wait_for("World Name  [Rim", timeout=TIMEOUT)
            r.keys("Enter")
            # Not an Earth nation of the list: no nation browser, no natives.
            r.wait_for(PLAYER, timeout=TIMEOUT)
            r.keys("Enter")
            r.wait_for(CHARACTER, timeout=TIMEOUT)
            r.type("Lone")
            r.keys("Enter")
            r.wait_for("Points Remaining Free =  1", timeout=TIMEOUT)
            finish_spending(r)
            page = finish_run(self, r)
        self.assertEqual(len(page), 66)
        self.assertEqual(page[3], "Lone".ljust(40) + "Nationality: Nowhere Land")
        self.assertEqual(page[4], "%".ljust(40) + "Home System: Far Reach")
        self.assertEqual(page[5][40:], "Home Planet: Rim")
        self.assertEqual(page[6][40:], "Gravity: 1.50g Normal-G")
        self.assertEqual(page[7][40:], "Core:        Outpost")
        self.assertEqual(page[20][40:], "")  # no language at all


if __name__ == "__main__":
    unittest.main()
