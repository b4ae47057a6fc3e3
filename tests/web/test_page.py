"""The page around the program in headless Chromium: phones and touch,
screen readers, the keys that must not lose a run, the fit of the screen
to the window, and a quiet page while the program waits."""

import json
import unittest
import urllib.request

import web_driver
from web_driver import EDITION

FIELD = "Player's Name"


def phone(page):
    page.emulate(390, 844, scale=3, touch=True)


def guarded(page):
    """True when leaving the page would ask first."""
    return page.value("(() => { const e = new Event('beforeunload', {cancelable: true});"
                      " window.dispatchEvent(e); return e.defaultPrevented; })()")


def at_edition_menu(page):
    page.wait_for("Press enter/return key to continue.")
    page.press("Enter")
    page.wait_for("blue highlight bar")
    page.press("Enter")
    page.wait_for(EDITION)


class Phone(web_driver.SessionCase):
    """A whole character made on a phone by taps alone."""

    def test_whole_character_by_taps(self):
        page = self.session.open(seed=77, setup=phone, kind=web_driver.TouchPage)
        page.wait_for("Press enter/return key to continue.")
        right = page.value("document.getElementById('screen').getBoundingClientRect().right")
        self.assertLessEqual(right, page.value("innerWidth"))
        self.assertFalse(page.value("document.getElementById('keys').hidden"))
        self.assertTrue(guarded(page))
        # A name typed on the phone's keyboard.
        page.answer_until(FIELD)
        page.type("Kim")
        # Once the character is stored, on the closing page, leaving loses nothing.
        page.answer_until(web_driver.CLOSING)
        page.page.wait_until("VortelPage.storedWrites > 0", "the character to be stored")
        self.assertFalse(guarded(page))
        page.answer_until(None)
        self.assertEqual(page.value("VortelPage.status"), 0)
        given = page.given()
        # The taps on menu lines became the arrows, the phone's keyboard the letters.
        self.assertIn("ArrowDown", given)
        self.assertIn("K", given)
        saved, json_lines, status = web_driver.replay_in_terminal(77, given)
        self.assertEqual(status, 0)
        self.assertEqual(page.saved_bytes(), saved)
        self.assertEqual(json.loads(page.json_bytes())["edition"], "extended")
        # The run is over: leaving asks nothing, and the page says what next.
        self.assertFalse(guarded(page))
        self.assertIn("make another character",
                      page.value("document.getElementById('overlay').textContent"))


class ScreenReader(web_driver.SessionCase):
    """What the accessibility tree shows of the screen."""

    @staticmethod
    def nodes(page):
        out = []
        for n in page.page.ax_nodes():
            props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
            out.append((n.get("role", {}).get("value"), n.get("name", {}).get("value", ""),
                        props))
        return out

    def live_text(self, page):
        # The live region is the one whose text the page last announced.
        said = page.value("VortelPage.announced")
        texts = [name for role, name, _ in self.nodes(page) if role == "StaticText"]
        self.assertIn(said, texts)
        return said

    def selected(self, page):
        return [name.strip() for role, name, props in self.nodes(page)
                if role == "option" and props.get("selected")]

    def test_bar_row_and_live_region(self):
        page = self.session.open(seed=21)
        page.wait_for("Press enter/return key to continue.")
        # A row reads as one string, whatever its colours.
        rows = [name for role, name, _ in self.nodes(page) if role == "option"]
        self.assertIn("VORTEL Character Generator Version 1.3 FAST ( 11 Feb 2002)", rows)
        page.press("Enter")
        page.wait_for("blue highlight bar")
        page.press("Enter")
        page.wait_for(EDITION)
        self.assertEqual(self.selected(page), ["Basic Rules ( RPG's Rover's Manual)"])
        said = self.live_text(page)
        self.assertIn("Select which Career/Skill Database", said)
        page.press("ArrowDown")
        page.settled()
        self.assertEqual(self.selected(page), ["Basic Rules + Kalembra and Solvane Sourcebooks"])
        self.assertEqual(self.live_text(page), "Basic Rules + Kalembra and Solvane Sourcebooks")
        page.press("Enter")
        page.settled()
        self.assertNotEqual(self.live_text(page), "Basic Rules + Kalembra and Solvane Sourcebooks")

    def test_typed_field_is_a_text_box(self):
        page = self.session.open(seed=4)
        page.answer_until(FIELD)
        page.type("Ann")
        page.settled()
        boxes = [(name, props) for role, name, props in self.nodes(page)
                 if role == "textbox" and FIELD in name]
        self.assertEqual(len(boxes), 1, boxes)
        self.assertEqual(page.value("document.getElementById('field').textContent"), "Ann")


class Keys(web_driver.SessionCase):
    """Keys and clicks that must neither be lost nor lose the run."""

    def test_tab_tab_enter_chooses_the_menus_line(self):
        page = self.session.open(seed=9)
        at_edition_menu(page)
        page.sent.extend(["Tab", "Shift+Tab"])
        page.page.key_with("Tab", "", 0)
        page.page.key_with("Tab", "", 8)
        page.press("Enter")
        page.settled()
        self.assertNotIn(EDITION, page.text())
        self.assertEqual(page.given()[-3:], ["Tab", "Shift+Tab", "Enter"])
        self.assertTrue(page.value("document.activeElement.id === 'screen'"))
        self.assertIsNone(page.value("VortelPage.status"))

    def test_seed_link_and_start_over_ask_first(self):
        page = self.session.open(seed=9)
        at_edition_menu(page)
        page.value("window.asked = []; window.confirm = q => { asked.push(q); return false; }")
        page.page.click(*page.centre("document.getElementById('seed')"))
        page.page.wait_until("asked.length === 1", "the question")
        page.page.click(*page.centre("document.getElementById('restart')"))
        page.page.wait_until("asked.length === 2", "the second question")
        # Neither left the run: the next key still goes to the same menu.
        page.press("ArrowDown")
        page.settled()
        self.assertEqual(page.value("VortelPage.keysSeen"), 3)
        self.assertIn(EDITION, page.text())
        self.assertTrue(guarded(page))

    def test_altgr_paste_and_phone_keyboard_reach_a_name_field(self):
        page = self.session.open(seed=4)
        page.answer_until(FIELD)
        row = next(i for i, t in enumerate(page.rows()) if FIELD in t)

        def field():
            text = page.rows()[row]
            return text[text.index("[") + 1:]
        page.sent.append("@")
        page.page.key_with("@", "@", 3)   # AltGr as Windows sends it
        page.settled()
        self.assertTrue(field().startswith("@_"), field())
        bells = page.value("VortelPage.bells")
        page.sent.extend("Bo\u00e9")
        page.value("(() => { const d = new DataTransfer(); d.setData('text/plain', 'Bo\u00e9\\nzz');"
                   " document.getElementById('screen').dispatchEvent(new ClipboardEvent("
                   "'paste', {clipboardData: d, bubbles: true, cancelable: true})); })()")
        page.settled()
        self.assertTrue(field().startswith("@Bo_"), field())
        self.assertEqual(page.value("VortelPage.bells"), bells + 1)   # the refused letter
        page.value("document.getElementById('typing').focus()")
        page.sent.append("x")
        page.page.insert_text("x")
        page.settled()
        self.assertTrue(field().startswith("@Box_"), field())


class Layout(web_driver.SessionCase):
    """The screen fits the window, whatever it was before."""

    FITS = ("(() => { const s = document.getElementById('screen').getBoundingClientRect();"
            " const rows = document.querySelectorAll('#rows > div');"
            " const last = rows[Number(document.getElementById('screen').dataset.rows) - 1]"
            ".getBoundingClientRect();"
            " const c = VortelPage.cell; const dpr = devicePixelRatio;"
            " return innerWidth === %d && s.right <= innerWidth && s.bottom <= innerHeight &&"
            " last.bottom <= s.bottom && Number.isInteger(c.devicePixels) &&"
            " Math.abs(c.width * dpr - c.devicePixels) < 1e-6 &&"
            " Math.abs(s.width - 80 * c.width - 4) < 0.01; })()")

    def test_fits_after_each_resize(self):
        page = self.session.open(seed=3)
        page.answer_until("to finish term")
        for width, height in ((480, 320), (1920, 1080), (800, 600), (390, 844), (1280, 600)):
            page.page.emulate(width, height)
            page.page.wait_until(self.FITS % width, "the screen to fit %dx%d" % (width, height))
            self.assertIn("\u255a", page.rows()[24])   # the frame's bottom row

    def test_zoom_makes_cells_larger(self):
        page = self.session.open(seed=3)
        page.wait_for("Press enter/return key to continue.")
        page.page.emulate(1600, 900)
        page.page.wait_until(self.FITS % 1600, "the screen at 100 %")
        plain = page.value("VortelPage.cell.devicePixels")
        page.page.emulate(800, 450, scale=2)   # 200 %: half the CSS pixels, twice as dense
        page.page.wait_until(self.FITS % 800, "the screen at 200 %")
        self.assertGreater(page.value("VortelPage.cell.devicePixels"), plain)

    def test_loading_and_a_refused_seed_show_the_modes_rows_and_a_message(self):
        def blocked(p):
            p.call("Network.enable")
            p.call("Network.setBlockedURLs", urls=["*vortelgen.wasm"])
        tab = self.session.chromium.open(self.session.url("?seed=1"), blocked)
        tab.wait_until("document.readyState === 'complete'", "the page")
        self.assertIn("Loading", tab.eval("document.getElementById('overlay').textContent"))
        self.assertEqual(tab.eval("Array.from(document.querySelectorAll('#rows > div'))"
                                  ".filter(r => r.getClientRects().length > 0).length"), 25)
        page = self.session.open(query="?seed=12x")
        page.page.wait_until("VortelPage.status === 2", "the seed refused")
        text = page.value("document.getElementById('overlay').textContent")
        self.assertIn("is not a whole number", text)
        self.assertNotIn("--seed", text)
        self.assertTrue(page.value(
            "(() => { const r = document.getElementById('overlay').getBoundingClientRect();"
            " return !document.getElementById('overlay').hidden && r.top >= 0 &&"
            " r.bottom <= innerHeight; })()"))
        self.assertEqual(len(page.rows()), 25)

    def test_program_is_fetched_once_and_before_its_script_runs(self):
        def uncached(p):
            p.call("Network.enable")
            p.call("Network.setCacheDisabled", cacheDisabled=True)
        tab = self.session.chromium.open(self.session.url("?seed=1"), uncached)
        tab.wait_until("window.VortelPage && VortelPage.firstPaint !== null", "the first page")
        fetches = tab.eval(
            "performance.getEntriesByType('resource').filter(e => e.name.endsWith('.wasm') ||"
            " e.name.endsWith('/vortelgen.js')).map(e => [e.name.split('/').pop(), e.startTime,"
            " e.responseEnd])")
        # A preload the program's own fetch did not match would be fetched twice.
        self.assertEqual(sorted(name for name, _s, _e in fetches),
                         ["vortelgen.js", "vortelgen.wasm"])
        times = {name: (start, end) for name, start, end in fetches}
        # Unpreloaded, the program is asked for only once its script has come and run.
        self.assertLess(times["vortelgen.wasm"][0], times["vortelgen.js"][1])

    def test_documents_and_icon_are_served(self):
        for name in ("readme.txt", "LICENSE", "favicon.svg"):
            with urllib.request.urlopen(self.session.site_url(name)) as r:
                self.assertEqual(r.status, 200)
                self.assertGreater(len(r.read()), 100)


# Screens whose key waits a tour of the program must pass through.
TOUR_MARKS = ("Press enter/return key to continue.", EDITION, "Select your gender",
              "Select your homeworld's category", "Select how to generate character attributes",
              "Reroll which physical attribute", "Select how to generate term lengths",
              "Branch and Career Available Table", "specialty from this list of",
              "Press 'q' or 'e' to finish term", "Are You Sure You Are Done [Y/N]",
              "What do you wish to do", "Use up/down arrow keys to cycle colonies",
              "Press enter/return to confirm/accept", FIELD, "Character's Name",
              web_driver.NOTICE, "VORTEL CHARACTER DATA", web_driver.CLOSING)


class KeyWaits(unittest.TestCase):
    """Every kind of wait for a key works in the page: runs that choose the
    first, the middle and the last line of each menu, browse the lists,
    type into the fields and scroll the sheet.  (The program pauses at a
    wait only through the functions it was built to pause in: one left out
    would stop the run there.)"""

    def tour(self, page, pick):
        seen = set()
        spent = 0
        for step in range(900):
            screen = page.settled()
            seen.update(m for m in TOUR_MARKS if m in screen)
            if page.ended():
                return seen
            menu = page.value("VortelPage.menu")
            if "Are You Sure You Are Done" in screen:
                page.press("y")
            elif "[Y/N]" in screen:
                page.press("y" if step % 2 else "n")
            elif "Press 'q' or 'e' to finish term" in screen and menu:
                if spent < 2:
                    spent += 1
                    page.press("ArrowDown", "ArrowRight", "ArrowLeft", "ArrowRight", "Enter",
                               "ArrowUp")
                else:
                    page.press("e" if step % 2 else "q")
            elif menu:
                lines = menu["bottom"] - menu["top"]
                target = menu["top"] + {"first": 0, "middle": lines // 2, "last": lines}[pick]
                steps = target - menu["bar"]
                page.press(*(["ArrowDown"] * steps if steps > 0 else ["ArrowUp"] * -steps))
                page.press("Enter")
            elif "VORTEL CHARACTER DATA" in screen:
                # The scroll keys move the page's view of the sheet; Enter goes on.
                for k in ("PageDown", "End", "Home", "ArrowDown"):
                    page.page.key(k)
                page.press("Enter")
            elif "cycle colonies" in screen or "confirm/accept" in screen:
                page.press("ArrowDown", "ArrowDown", "ArrowUp", "Enter")
            else:
                page.press("Enter")
                if page.settled() == screen and not page.ended():
                    page.type("Kim")
                    page.press("Enter")
                    if page.settled() == screen and not page.ended():
                        page.press("Escape")
                        page.type("7")
                        page.press("Enter")
        self.fail("the run did not end:\n" + page.text())

    def test_every_kind_of_wait(self):
        seen = set()
        with web_driver.Session() as session:
            for seed, pick in ((101, "first"), (202, "middle"), (303, "last"), (404, "last")):
                page = session.open(seed=seed)
                seen |= self.tour(page, pick)
                self.assertEqual(page.value("VortelPage.status"), 0, (seed, pick))
                self.assertFalse([m for m in page.page.console_messages() if "exception" in m])
        self.assertEqual(sorted(set(TOUR_MARKS) - seen), [])


class Idle(unittest.TestCase):
    """The page does no work while the program waits."""

    def test_few_style_recalculations_while_waiting_at_a_menu(self):
        with web_driver.Session() as session:
            page = session.open(seed=8)
            at_edition_menu(page)
            page.page.call("Performance.enable")
            before = page.page.metrics()["RecalcStyleCount"]
            # Five seconds of the page's own time, the cursor blinking.
            page.page.eval("new Promise(r => setTimeout(r, 5000))", await_promise=True)
            after = page.page.metrics()["RecalcStyleCount"]
            self.assertLessEqual(after - before, 3)


if __name__ == "__main__":
    unittest.main()
