"""The careers step on the real binary with the shipped data: background
skills, the career table, specialties, terms with purchases, the question
after a term, a switch of career, and what the saved sheet shows of it."""

import re
import unittest

import harness
from screens import (BLUE, COLONY, FINISH, QUESTION, SPECIALTY, SPECIALTY_MARK, TABLE,
                     TERM_METHOD, finish_run, finish_spending)


# --- reading the spending screen ---------------------------------------------------

def list_entries(rows):
    """(name, mark, cost, level) of the list pane's lines (screen rows 2..24)."""
    out = []
    for y in range(1, 24):
        line = rows[y].ljust(80)[1:37]
        if not line.strip():
            break
        out.append((line[:26].strip(), line[27:30].strip(), line[30:33].strip(),
                    line[33:36].strip()))
    return out


def info_rows(rows):
    """The information pane's rows 1..23, from its column 2, stripped."""
    return [rows[y].ljust(80)[42:78].rstrip() for y in range(1, 24)]


def info_number(rows, label):
    for line in info_rows(rows):
        if line.startswith(label):
            return int(line[len(label):])
    raise AssertionError("no %r in the information pane" % label)


def spending_ready(run):
    """Wait until a spending screen is fully drawn (its pane ends with the
    key help, which is written after the list)."""
    return run.wait_for(FINISH)


def buy_one(test, run):
    """Raise the first line the free points can pay for; returns
    (name, level, entries after the purchase, info pane rows)."""
    rows = spending_ready(run)
    free = info_number(rows, "Points Remaining Free = ")
    entries = list_entries(rows)
    test.assertTrue(entries, run.dump())
    pick = None
    for i, (name, mark, cost, level) in enumerate(entries):
        if cost != "-" and int(cost) <= free:
            pick = i
            break
    test.assertIsNotNone(pick, "nothing affordable with %d points\n%s" % (free, run.dump()))
    name, _, cost, level = entries[pick]
    want_level = 0 if level == "-" else int(level) + 1
    run.keys(*(["Down"] * pick + ["Right"]))

    def bought():
        now = run.screen()
        e = list_entries(now)
        return (len(e) > pick and e[pick][0] == name and e[pick][1] == "*"
                and e[pick][3] == str(want_level)
                and info_number(now, "Points Remaining Free = ") == free - int(cost))
    run.wait_until(bought, "%s raised to %d" % (name, want_level))
    rows = run.screen()
    return name, want_level, list_entries(rows), info_rows(rows)


def answer_specialties(run):
    """Take the first skill of every specialty menu until the term's spending
    screen is up; returns the menu titles seen."""
    titles = []
    while True:
        what, rows = run.wait_any(["Turning Point:", SPECIALTY_MARK])
        if what == "Turning Point:":
            spending_ready(run)
            return titles
        title = rows[2].strip()
        assert SPECIALTY.match(title), title
        titles.append(title)
        before = run.text()
        run.keys("Enter")
        run.wait_until(lambda: run.text() != before, "the next screen after %r" % title)


def bar_row(run):
    """The 1-based screen row under the career table's bar (columns 5..45)."""
    cells = run.cells()
    on = [y + 1 for y in range(1, 25)
          if all(cells[y][x].bg == BLUE for x in range(4, 45))]
    return on[0] if len(on) == 1 else None


def choose_career(run, downs, refused=0):
    """At the career table: Enter `refused` times on the first line (each
    refused redraws the table), then move down `downs` lines and take the
    line under the bar; returns (its career name, the table's rows then)."""
    run.wait_for(TABLE)
    # The title comes first: wait until the whole table is on screen.
    run.wait_until(lambda: " / " in run.screen()[-1], "the table's last line")
    first = run.screen()
    if refused:
        run.wait_until(lambda: bar_row(run) == 2, "the bar on the first career")
        run.keys(*(["Enter"] * refused))
    run.keys(*(["Down"] * downs))
    want = min(downs, 23) + 2
    run.wait_until(lambda: bar_row(run) == want, "the bar on row %d" % want)
    if downs > 23:
        run.wait_until(lambda: run.screen()[1] != first[1] and " / " in run.screen()[-1]
                       and bar_row(run) == want, "the table to scroll")
    rows = run.screen()
    assert rows[0] == TABLE, run.dump()
    line = rows[want - 1].strip()
    run.keys("Enter")
    run.wait_gone(TABLE)
    return line.split(" / ", 1)[1], first, rows


def to_term_lengths(run, entered=None):
    run.answer_until(TERM_METHOD)
    if entered is None:
        run.keys("Enter")
        return
    run.keys("Down", "Enter")
    for i, value in enumerate(entered, start=1):
        run.wait_for("Term #%d" % i)
        run.type(str(value))
        run.keys("Enter")


def sheet_row(lines, row):
    return lines[row - 1].ljust(80)


def career_line(lines, row):
    """(terms, career, years) of sheet row 18 or 19, or None when blank."""
    text = sheet_row(lines, row)[:40]
    if not text.strip():
        return None
    m = re.match(r"^(\d+) (.{26}) (..)yrs$", text.rstrip())
    assert m, repr(text)
    return int(m.group(1)), m.group(2).rstrip(), int(m.group(3))


def sheet_skills(lines):
    """{name: total} of the first skill column (rows 21..64)."""
    skills = {}
    for row in range(21, 65):
        text = sheet_row(lines, row)[:29]
        if not text.strip():
            break
        skills[text[:26].strip()] = int(text[26:29])
    return skills


def sheet_age(lines):
    m = re.search(r"Age: *(\d+)", sheet_row(lines, 10)[53:])
    return int(m.group(1))


class CareersRun(unittest.TestCase):

    def test_two_careers_with_purchases_every_term(self):
        with harness.Run(args=["--seed", "5"], rows=25) as r:
            to_term_lengths(r)
            # Background: one purchase.
            rows = spending_ready(r)
            self.assertEqual(info_rows(rows)[0], "Background")
            self.assertEqual(info_rows(rows)[1], "Turning Point:  0")
            bought = [buy_one(self, r)[:2]]
            finish_spending(r)

            first = choose_career(r, downs=0)[0]
            answer_specialties(r)
            ages = []          # age at the end of each term
            careers = []       # career of each term
            last_entries = None
            switched = False
            term = 0
            while True:
                term += 1
                rows = spending_ready(r)
                info = info_rows(rows)
                self.assertEqual(info[1], "Turning Point: %2d" % term)
                careers.append(info[0])
                ages.append(info_number(rows, "Age at end of this term: "))
                name, level, last_entries, _ = buy_one(self, r)
                bought.append((name, level))
                finish_spending(r)
                what, rows = r.wait_any([QUESTION, COLONY])
                if what == COLONY:
                    break
                self.assertEqual(rows[0][1:].split("  ")[0], info[0], r.dump())
                self.assertIn("Current age: %d" % ages[-1], rows[0])
                self.assertIn(" Terms done: %d" % term, rows[1])
                has_switch = any("Switch careers" in x for x in rows)
                self.assertEqual(has_switch, not switched, r.dump())
                if not switched:
                    r.keys("Down", "Down", "Enter")      # switch careers
                    switched = True
                    # The first career again is refused; the second line is taken.
                    second = choose_career(r, downs=1, refused=1)[0]
                    self.assertNotEqual(second, first)
                    answer_specialties(r)
                elif careers.count(second) < 2:
                    r.keys("Enter")                      # continue
                else:
                    r.keys("Down", "Enter")              # I am done
                    r.wait_any([COLONY])
                    break
            self.assertTrue(switched, "the careers ended before a switch was offered")
            lines = finish_run(self, r)

        n_first = careers.count(first)
        n_second = careers.count(second)
        self.assertEqual(careers, [first] * n_first + [second] * n_second)
        self.assertGreaterEqual(n_second, 1)
        age_after_first = ages[n_first - 1]
        self.assertEqual(career_line(lines, 18), (n_first, first, age_after_first - 18))
        # The switch costs one year: it is not counted in the second career.
        self.assertEqual(career_line(lines, 19), (n_second, second, ages[-1] - age_after_first - 1))
        self.assertEqual(sheet_age(lines), ages[-1])
        self.assertIn("Strike Damage ", sheet_row(lines, 19)[40:])

        skills = sheet_skills(lines)
        # Everything the last term's list showed is on the sheet as it stood
        # after the last purchase; no skill without a level is listed.
        for name, _, _, level in last_entries:
            if level == "-":
                self.assertNotIn(name, skills)
            else:
                self.assertEqual(skills.get(name), int(level), name)
        # Every purchase is held at least at the level bought.
        for name, level in bought:
            self.assertGreaterEqual(skills.get(name, -1), level, name)
        self.assertEqual(bought[-1][1], skills[bought[-1][0]])

    def test_entered_term_lengths_end_on_the_zero_entry(self):
        with harness.Run(args=["--seed", "9"], rows=25) as r:
            to_term_lengths(r, entered=[4, 3, 0])
            spending_ready(r)
            finish_spending(r)
            # Past the 24th line the table scrolls inside rows 2..25.
            first, before, after = choose_career(r, downs=26)
            self.assertEqual(after[1], before[4])
            self.assertEqual(after[21], before[24])
            self.assertEqual(len(r.screen()), 25)
            answer_specialties(r)
            rows = spending_ready(r)
            self.assertEqual(info_number(rows, "Age at end of this term: "), 22)
            buy_one(self, r)
            finish_spending(r)
            rows = r.wait_for(QUESTION)
            r.keys("Enter")                              # continue
            rows = spending_ready(r)
            self.assertEqual(info_rows(rows)[1], "Turning Point:  2")
            self.assertEqual(info_number(rows, "Age at end of this term: "), 25)
            buy_one(self, r)
            finish_spending(r)
            # Term 3 was entered as 0: no question, straight on to the colony.
            what, rows = r.wait_any([QUESTION, COLONY])
            self.assertEqual(what, COLONY, r.dump())
            lines = finish_run(self, r)

        self.assertEqual(career_line(lines, 18), (2, first, 7))
        self.assertIsNone(career_line(lines, 19))
        self.assertEqual(sheet_age(lines), 25)
        # Strike damage from Melee and the Normal-G strength.
        strength = int(sheet_row(lines, 7)[18:21])
        melee = max(sheet_skills(lines).get("Melee", 0), 0)
        damage = re.search(r"Strike Damage +([0-9.]+) DPV", sheet_row(lines, 19)).group(1)
        self.assertEqual(damage, "%.1f" % (((melee + strength) // 3) / 10))

    def test_answering_on_after_a_switch_takes_another_career(self):
        # After a switch the table's bar starts on its first line again;
        # when that is the first career, Enter is refused and the table is
        # asked afresh, looking just as before.  Answering the rest of the
        # run must then take another line, not Enter on the same one for ever.
        with harness.Run(args=["--seed", "9"], rows=25) as r:
            to_term_lengths(r, entered=[4, 3, 0])
            r.answer_until(TABLE)
            first = choose_career(r, downs=0)[0]
            r.answer_until(QUESTION)
            r.keys("Down", "Down", "Enter")              # switch careers
            r.wait_for(TABLE)
            lines = finish_run(self, r)

        self.assertEqual(career_line(lines, 18)[1], first)
        second = career_line(lines, 19)
        self.assertIsNotNone(second, "\n".join(lines))
        self.assertNotEqual(second[1], first)


if __name__ == "__main__":
    harness.main()
