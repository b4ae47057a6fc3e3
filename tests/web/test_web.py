"""The generator's web site in headless Chromium: the same runs as on the
terminal, the screens read back from the page, VRTLCHAR.TXT kept in the
browser and downloaded."""

import json
import os
import shutil
import tempfile
import time
import unittest

import browser
import web_driver
from web_driver import CLOSING, EDITION, NOTICE

SEED = 4242
PAGE_LINES = 66
BLUE = "rgb(0, 0, 170)"
MENU_COLUMNS = range(6, 54)  # 0-based columns 7..54 of the 48-wide bar


class WholeRun(unittest.TestCase):
    """One seeded run in the page, compared with the terminal program."""

    @classmethod
    def setUpClass(cls):
        cls.session = web_driver.Session().__enter__()
        try:
            cls.page = cls.session.open(seed=SEED)
            cls.page.answer_until(None)
            cls.saved = cls.page.saved_bytes()
            cls.json = cls.page.json_bytes()
            cls.status = cls.page.value("VortelPage.status")
            cls.sent = list(cls.page.sent)
        except BaseException:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def test_saved_page_is_the_terminal_programs(self):
        self.assertEqual(self.status, 0)
        self.assertTrue(self.saved.endswith(b"\r\n"))
        lines = self.saved[:-2].split(b"\r\n")
        self.assertEqual(len(lines), PAGE_LINES)
        self.assertIn(b"VORTEL CHARACTER DATA", self.saved)
        self.assertIn("ArrowDown", self.sent)
        terminal, terminal_json, status = web_driver.replay_in_terminal(SEED, self.sent)
        self.assertEqual(status, 0)
        self.assertEqual(self.saved, terminal)
        # The JSON line is the one --json writes for the same run.
        self.assertEqual(self.json.count(b"\n"), 1)
        line = json.loads(self.json.decode("utf-8"))
        self.assertEqual(line["seed"], SEED)
        self.assertEqual(line["edition"], "extended")
        self.assertEqual(self.json, terminal_json)

    def test_reload_keeps_the_file_and_the_download_holds_it(self):
        p = self.page.page
        p.wait_until("VortelPage.status === 0 && !Module.savePending() && "
                     "VortelPage.storedWrites > 0", "the run to be stored")
        p.reload()
        p.wait_until(web_driver.PAGE_READY, "the page after reload")
        self.assertEqual(self.page.saved_bytes(), self.saved)
        p.wait_until("document.getElementById('saved').textContent.includes('1 character,')",
                     "the count of stored characters")
        folder = tempfile.mkdtemp(prefix="vortelgen-download-")
        try:
            p.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
            for button, name, data in (("download", "VRTLCHAR.TXT", self.saved),
                                       ("json", "VRTLCHAR.jsonl", self.json)):
                p.eval("document.getElementById('%s').click()" % button)
                target = os.path.join(folder, name)
                deadline = time.monotonic() + 30
                while not (os.path.exists(target) and os.path.getsize(target) == len(data)):
                    if time.monotonic() > deadline:
                        self.fail("no %s in %s: %s" % (name, folder, os.listdir(folder)))
                    time.sleep(0.05)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), data)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        # A second run appends its page to the kept file.
        second = web_driver.GenPage(p)
        second.answer_until(None)
        both = second.saved_bytes()
        self.assertEqual(both[:len(self.saved)], self.saved)
        self.assertEqual(both[len(self.saved):].count(b"\r\n"), PAGE_LINES)
        self.assertEqual(second.json_bytes().count(b"\n"), 2)
        # Clearing empties it, also after a reload.
        p.wait_until("VortelPage.status === 0 && !Module.savePending()",
                     "the second run to be stored")
        stored = p.eval("VortelPage.storedWrites")
        p.eval("window.confirm = () => true; document.getElementById('clear').click()")
        p.wait_until("Module.savedBytes().length === 0 && Module.jsonBytes().length === 0",
                     "the files to be cleared")
        p.wait_until("VortelPage.storedWrites > %d" % stored, "the clearing to be stored")
        p.reload()
        p.wait_until(web_driver.PAGE_READY, "the page after reload")
        p.wait_until("document.getElementById('saved').textContent.includes('empty')",
                     "the file shown empty")
        self.assertEqual(self.page.saved_bytes(), b"")
        self.assertEqual(self.page.json_bytes(), b"")


class Screens(web_driver.SessionCase):
    """What the page shows, read back from the page."""

    def test_title_menu_spending_screen_and_sheet(self):
        page = self.session.open(seed=11)
        rows = page.wait_for("Press enter/return key to continue.").split("\n")
        self.assertEqual(len(rows), 25)
        self.assertEqual(rows[0], "VORTEL Character Generator" + " " * 19 +
                         "Version 1.3 FAST ( 11 Feb 2002)    ")
        self.assertEqual(page.classes(1)[0], "f14 b0")  # yellow on black
        self.assertEqual(page.value("document.getElementById('seed').textContent"), "11")
        page.press("Enter")
        page.wait_for("blue highlight bar")
        page.press("Enter")
        page.wait_for(EDITION)

        def bar_rows():
            on = []
            for r in (4, 5):
                bg = page.backgrounds(r)
                if all(bg[c] == BLUE for c in MENU_COLUMNS):
                    on.append(r)
            return on
        self.assertEqual(bar_rows(), [4])
        self.assertNotEqual(page.backgrounds(4)[5], BLUE)
        self.assertNotEqual(page.backgrounds(4)[54], BLUE)
        before = page.value("VortelPage.cellsPainted")
        page.press("ArrowDown")
        page.settled()
        self.assertEqual(bar_rows(), [5])
        # The bar's move repaints the two rows' bar cells and nothing else.
        self.assertEqual(page.value("VortelPage.cellsPainted") - before, 2 * 48)

        screen = page.answer_until("to finish term").split("\n")
        self.assertEqual(screen[0], "\u2554" + "\u2550" * 38 + "\u2557" +
                         "\u2554" + "\u2550" * 37 + "\u2557 ")
        self.assertEqual(screen[24], "\u255a" + "\u2550" * 38 + "\u255d" +
                         "\u255a" + "\u2550" * 37 + "\u255d ")
        for r in range(1, 24):
            self.assertEqual(screen[r][0], "\u2551", r)
            self.assertEqual(screen[r][39], "\u2551", r)
            self.assertEqual(screen[r][40], "\u2551", r)
            self.assertEqual(screen[r][78], "\u2551", r)

        page.answer_until(NOTICE)
        page.press("Enter")
        rows = page.wait_for("VORTEL CHARACTER DATA").split("\n")
        self.assertEqual(len(rows), 50)
        page.press("Enter")
        page.wait_for(CLOSING)
        self.assertEqual(len(page.rows()), 25)
        page.press("Enter")
        page.page.wait_until("VortelPage.status === 0", "the run to end")
        self.assertIn("ended", page.value("document.getElementById('state').textContent"))

    def test_keys_of_a_typed_field(self):
        page = self.session.open(seed=4)
        page.answer_until("Player's Name")
        row = next(i for i, t in enumerate(page.rows()) if "Player's Name" in t)

        def field():
            text = page.rows()[row]
            return text[text.index("[") + 1:] if "[" in text else ""
        page.type("Ann")
        page.settled()
        self.assertTrue(field().startswith("Ann"), field())
        # Extended keys type nothing; the next letter lands right after "Ann".
        # (The function keys are the browser's: the program never sees them.)
        page.press("ArrowUp", "ArrowLeft", "Home", "End", "PageUp", "PageDown", "Delete",
                   "Insert")
        page.page.key("F1")
        page.page.key("F10")
        page.type("x")
        page.settled()
        self.assertTrue(field().startswith("Annx"), field())
        page.press("Backspace")
        page.settled()
        self.assertTrue(field().startswith("Ann") and not field().startswith("Annx"), field())
        page.press("Escape")
        page.settled()
        self.assertEqual(field().strip(" ]_"), "")
        # A letter of the code page beyond ASCII reaches the program, which
        # takes no such letter in a field: the bell rings, nothing is typed.
        bells = page.value("VortelPage.bells")
        page.type("B\u00e9")
        page.settled()
        self.assertTrue(field().startswith("B_"), field())
        self.assertEqual(page.value("VortelPage.bells"), bells + 1)
        self.assertIn("flash", page.value("document.getElementById('screen').className"))
        self.assertEqual(page.value("VortelPage.status"), None)

    def test_seed_shown_and_refused(self):
        page = self.session.open()
        page.wait_for("Press enter/return key to continue.")
        shown = page.value("document.getElementById('seed').textContent")
        self.assertRegex(shown, r"^[0-9]+$")
        self.assertIn("?seed=" + shown, page.value("document.getElementById('seed').href"))
        for bad, problem in (("abc", "not a whole number"), ("-4", "not a whole number"),
                             ("1x", "not a whole number"), ("", "not a whole number"),
                             ("18446744073709551616", "out of range"),
                             ("0" * 300, "too long")):
            page = self.session.open(query="?seed=" + bad)
            page.page.wait_until("VortelPage.status === 2", "the seed %r refused" % bad)
            self.assertIn(problem, page.value("document.getElementById('state').textContent"))
            self.assertEqual(page.value("VortelPage.paints"), 0)


if __name__ == "__main__":
    unittest.main()
