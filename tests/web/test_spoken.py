"""What a screen reader hears at each kind of screen, read from the page's
accessibility tree (DevTools Accessibility.getFullAXTree) and its live
region: no line drawing, no blank rows as options, and the words a sighted
player reads there."""

import re

import web_driver
from test_page import FIELD, at_edition_menu

BOX = re.compile("[\u2500-\u257f]")
SEED = 21  # a run that browses both the colonies and the nations


def words(text):
    return " ".join(text.split())


class EveryScreenSpoken(web_driver.SessionCase):
    """One run, checked at every kind of screen it shows."""

    def heard(self, page):
        """The roles and names of the tree's nodes that are not ignored."""
        return [(n.get("role", {}).get("value"), n.get("name", {}).get("value", ""))
                for n in page.page.ax_nodes() if not n.get("ignored")]

    def announced(self, page):
        return page.value("VortelPage.announced")

    def assert_clean(self, page, kind):
        heard = self.heard(page)
        said = self.announced(page)
        with self.subTest(kind=kind):
            self.assertTrue(said.strip(), "nothing announced")
            self.assertIsNone(BOX.search(said), said)
            for role, name in heard:
                self.assertIsNone(BOX.search(name or ""), (role, name))
            options = [name for role, name in heard if role == "option"]
            self.assertFalse([o for o in options if not o.strip()], "blank options")
        return heard

    def screen_field(self, page, label):
        """The value in the brackets after `label` on the screen."""
        m = re.search(re.escape(label) + r"\s*\[([^\]]*)\]", page.text())
        self.assertIsNotNone(m, label)
        return words(m.group(1))

    def test_every_kind_of_screen(self):
        page = self.session.open(seed=SEED)
        at_edition_menu(page)
        self.assert_clean(page, "menu")
        self.assertIn("Select which Career/Skill Database", self.announced(page))

        # The spending screen: both panes named; a raise tells the skill's
        # new level and the points left, as the screen then shows them.
        page.answer_until("to finish term")
        self.assert_clean(page, "spending")
        said = self.announced(page)
        self.assertIn("Skills, the left pane", said)
        self.assertIn("the right pane", said)
        page.press("ArrowDown", "ArrowDown")
        page.settled()
        before = re.search(r"Points Remaining Free =\s*(\d+)", page.text()).group(1)
        page.press("ArrowRight")
        page.settled()
        self.assert_clean(page, "spending, a raise")
        screen = page.text()
        left = re.search(r"Points Remaining Free =\s*(\d+)", screen).group(1)
        self.assertLess(int(left), int(before))
        bar = page.value("VortelPage.menu")["bar"]
        level = page.rows()[bar - 1].split("\u2551")[1].replace("*", " ").split()[-1]
        said = self.announced(page)
        self.assertIn("Points Remaining Free = " + left, said)
        self.assertIn("level " + level + ",", said)
        page.press("ArrowLeft")
        page.settled()
        self.assertIn("Points Remaining Free = " + before, self.announced(page))

        page.answer_until("Branch and Career Available Table")
        self.assert_clean(page, "career table")
        self.assertIn("Branch and Career Available Table", self.announced(page))

        # The colony browser names the colony, and the next one at an arrow.
        page.answer_until("cycle colonies")
        self.assert_clean(page, "colony browser")
        self.assertIn("World Name " + self.screen_field(page, "World Name"), self.announced(page))
        first = self.screen_field(page, "World Name")
        page.press("ArrowDown")
        page.settled()
        now = self.screen_field(page, "World Name")
        self.assertNotEqual(now, first)
        self.assertIn("World Name " + now, self.announced(page))
        self.assertFalse(page.value("!document.getElementById('field').hidden"))

        page.answer_until("confirm/accept")
        self.assert_clean(page, "nation browser")
        self.assertIn("Country " + self.screen_field(page, "Country"), self.announced(page))

        # A typed field: the prompt above it and its label, then each
        # character typed or taken out.
        page.answer_until(FIELD)
        self.assert_clean(page, "typed field")
        prompt = [words(r) for r in page.rows()[1:] if r.strip()][0]
        self.assertEqual(self.announced(page), prompt + ". " + FIELD + ", text field")
        for key, echo in (("K", "K"), ("i", "i"), ("Backspace", "i deleted")):
            page.press(key)
            page.settled()
            self.assertEqual(self.announced(page), echo)

        # The sheet: its title, then its left column, then its right.
        page.answer_until(web_driver.NOTICE)
        page.press("Enter")
        page.wait_for("VORTEL CHARACTER DATA")
        heard = self.assert_clean(page, "sheet")
        lines = [name for role, name in heard if role == "StaticText"]
        rows = [r for r in page.rows() if r.strip()]
        title, rows = words(rows[0]), [r for r in rows[1:] if " " in r[39:41]]
        lefts = [words(r[:40]) for r in rows if r[:40].strip()]
        rights = [words(r[40:]) for r in rows if r[40:].strip()]
        self.assertTrue(lefts and rights)
        at = [lines.index(t) for t in [title] + lefts + rights]
        self.assertEqual(at, sorted(at))
        self.assertEqual(self.announced(page), title)

        page.answer_until(web_driver.CLOSING)
        self.assert_clean(page, "closing page")
        self.assertEqual(self.announced(page), web_driver.CLOSING)

    def test_a_screens_first_field_tells_the_lines_that_came_with_it(self):
        page = self.session.open(seed=SEED)
        page.answer_until("Select how to generate character attributes")
        page.press("ArrowDown", "Enter")
        page.wait_for("[__]")
        page.settled()
        self.assert_clean(page, "a roll's field")
        self.assertEqual(self.announced(page),
                         "Roll 4d6-4 ( reroll if zero) for each below: Size 1-20, text field")
        for key, said in (("1", "1"), ("2", "2"), ("Enter", "Dexterity 1-20, text field")):
            page.press(key)
            page.settled()
            self.assertEqual(self.announced(page), said)

    def test_a_menu_tells_its_question_and_the_bars_line(self):
        page = self.session.open(seed=SEED)
        # (The second has its bar on the line the first had.)
        for question in ("Select your gender", "Select your homeworld's category",
                         "Reroll which physical attribute", "What do you wish to do"):
            page.answer_until(question)
            menu = page.value("VortelPage.menu")
            line = words(page.rows()[menu["bar"] - 1][menu["left"] - 1:menu["right"]])
            said = self.announced(page)
            self.assertIn(question, said)
            self.assertTrue(said.endswith(". " + line), (said, line))

    def test_screen_label_names_the_access_keys(self):
        page = self.session.open(seed=3)
        page.wait_for("Press enter/return key to continue.")
        label = [name for role, name in self.heard(page) if role == "application"]
        self.assertEqual(len(label), 1, label)
        for named in ("Alt+Shift", "S Start over", "B Take back the last answer", "G Go on",
                      "D Download VRTLCHAR.TXT", "C Clear VRTLCHAR.TXT"):
            self.assertIn(named, label[0])
