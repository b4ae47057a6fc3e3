"""The page on a phone's screen: the sheet read in the cell of the other
screens, the key bar's scroll keys at the sheet, the closing message inside
the window, the bar's share of the height, the stored characters after the
run, and the function keys left to the browser."""

import unittest

import web_driver
from web_driver import CLOSING, EDITION

SHEET = "VORTEL CHARACTER DATA"
PHONES = ((360, 640), (390, 844))

FONT = "getComputedStyle(document.getElementById('screen')).fontSize"
# Row `n` of the screen lies wholly inside the stage's visible part.
ROW_SEEN = ("(() => { const s = document.getElementById('stage').getBoundingClientRect();"
            " const r = document.querySelectorAll('#rows > div')[%d - 1].getBoundingClientRect();"
            " return r.top >= s.top - 0.5 && r.bottom <= s.bottom + 0.5; })()")
# The overlay is shown and its box lies inside the window.
OVERLAY_INSIDE = ("(() => { const o = document.getElementById('overlay');"
                  " const r = o.getBoundingClientRect();"
                  " return !o.hidden && r.height > 0 && r.left >= 0 && r.top >= 0 &&"
                  " r.right <= innerWidth && r.bottom <= innerHeight; })()")
BAR_HEIGHT = "document.getElementById('bar').getBoundingClientRect().height"
KEY = "document.querySelector('#keys [data-key=\"%s\"]')"


def stored(page):
    return page.saved_bytes(), page.json_bytes(), page.value("VortelPage.storedWrites")


class PhoneSheet(web_driver.SessionCase):
    """A character made by taps on a phone held upright, read at the sheet."""

    def scroll_tap(self, page, key):
        # A scroll key at the sheet is the page's: it is not sent to the program.
        page.page.tap(*page.centre(KEY % key))

    def check_phone(self, width, height, replay):
        def setup(p):
            p.emulate(width, height, scale=3, touch=True)
        page = self.session.open(seed=61, setup=setup, kind=web_driver.TouchPage)
        page.wait_for("Press enter/return key to continue.")
        fifth = height / 5
        self.assertLessEqual(page.value(BAR_HEIGHT), fifth)
        page.answer_until(EDITION)
        menu_font = page.value(FONT)
        page.answer_until(SHEET)
        self.assertEqual(page.value(FONT), menu_font)
        self.assertLessEqual(page.value(BAR_HEIGHT), fifth)
        self.assertFalse(page.value("document.getElementById('goon').hidden"))
        self.assertTrue(page.value(ROW_SEEN % 1))
        scrolls = page.value("(() => { const s = document.getElementById('stage');"
                             " return s.scrollHeight > s.clientHeight; })()")
        # (Upright at 360 by 640 the 50 rows are taller than the stage.)
        self.assertEqual(not page.value(ROW_SEEN % 50), scrolls)
        if width == 360:
            self.assertTrue(scrolls)
        before = stored(page)
        seen = page.value("VortelPage.keysSeen")
        # PgDn taps scroll down to the sheet's last row, and nothing is filed.
        for _ in range(8):
            if page.value(ROW_SEEN % 50):
                break
            self.scroll_tap(page, "PageDown")
            page.page.wait_until("document.getElementById('stage').scrollTop > 0",
                                 "the stage to scroll")
        for row in (26, 50):
            self.assertTrue(page.value(ROW_SEEN % row), row)
        self.scroll_tap(page, "PageUp")
        self.scroll_tap(page, "End")
        page.page.wait_until(ROW_SEEN % 50, "the sheet's last row")
        self.assertEqual(page.value("VortelPage.keysSeen"), seen)
        self.assertEqual(page.value("document.getElementById('screen').dataset.rows"), "50")
        self.assertIn(SHEET, page.text())
        self.assertEqual(stored(page), before)
        # A scroll gesture moves the view back up, as a finger's drag does (the
        # stage is the page's scroller; headless Chromium's synthetic touch
        # drags do not reach it, its default gestures do).
        if scrolls:
            page.page.call("Input.synthesizeScrollGesture", x=width / 2, y=height / 2,
                           yDistance=300, gestureSourceType="default", speed=2000)
            page.page.wait_until(
                "document.getElementById('stage').scrollTop < "
                "document.getElementById('stage').scrollHeight - "
                "document.getElementById('stage').clientHeight - 1", "the view dragged up")
            self.assertEqual(page.value("VortelPage.keysSeen"), seen)
        # Go on files the character and goes on to the closing page.
        page.sent.append("Enter")
        page.page.tap(*page.centre("document.getElementById('goon')"))
        page.wait_for(CLOSING)
        self.assertGreater(page.value("VortelPage.storedWrites"), before[2])
        self.assertNotEqual(page.saved_bytes(), before[0])
        self.assertTrue(page.value("document.getElementById('goon').hidden"))
        page.answer_until(None)
        self.assertEqual(page.value("VortelPage.status"), 0)
        # The closing message is inside the window, upright and sideways.
        page.page.wait_until(OVERLAY_INSIDE, "the overlay inside %dx%d" % (width, height))
        self.assertIn("The program has ended",
                      page.value("document.getElementById('overlay').textContent"))
        # The stored characters have the key bar's place.
        self.assertTrue(page.value("document.getElementById('keys').hidden"))
        self.assertTrue(page.value(
            "!document.getElementById('stored').hidden &&"
            " document.getElementById('stored').contains(document.getElementById('download'))"))
        self.assertLessEqual(page.value(BAR_HEIGHT), fifth)
        page.page.emulate(height, width, scale=3, touch=True)
        page.page.wait_until("innerWidth === %d && %s" % (height, OVERLAY_INSIDE),
                             "the overlay inside %dx%d" % (height, width))
        if replay:
            # The program saw what a terminal sees: the same keys file the same page.
            saved, json_lines, status = web_driver.replay_in_terminal(61, page.given())
            self.assertEqual(status, 0)
            self.assertEqual(page.saved_bytes()[len(before[0]):], saved)
            self.assertEqual(page.json_bytes()[len(before[1]):], json_lines)

    def test_360_by_640(self):
        self.check_phone(360, 640, replay=True)

    def test_390_by_844(self):
        self.check_phone(390, 844, replay=False)


class TurnHint(web_driver.SessionCase):
    """"Turn the phone sideways" only where the screen would grow."""

    def test_hint_where_it_helps(self):
        for width, height, shown in ((390, 844, True), (360, 640, True), (1200, 1600, False)):
            with self.subTest(size=(width, height)):
                def setup(p, w=width, h=height):
                    p.emulate(w, h, scale=2, touch=True)
                page = self.session.open(seed=5, setup=setup, kind=web_driver.TouchPage)
                page.value("localStorage.removeItem('vortelgen-turn-told');"
                           " dispatchEvent(new Event('resize'))")
                page.wait_for("Press enter/return key to continue.")
                self.assertEqual(not page.value("document.getElementById('turn').hidden"), shown)


class FunctionKeys(web_driver.SessionCase):
    """The function keys are the browser's; the program's keys stay taken."""

    @staticmethod
    def prevented(page, key):
        return page.value(
            "(() => { const e = new KeyboardEvent('keydown', {key: %r, bubbles: true,"
            " cancelable: true}); document.getElementById('screen').dispatchEvent(e);"
            " return e.defaultPrevented; })()" % key)

    def test_f_keys_go_to_the_browser_at_a_menu(self):
        page = self.session.open(seed=9)
        page.wait_for("Press enter/return key to continue.")
        page.press("Enter")
        page.wait_for("blue highlight bar")
        page.press("Enter")
        page.wait_for(EDITION)
        seen = page.value("VortelPage.keysSeen")
        for n in range(1, 13):
            self.assertFalse(self.prevented(page, "F%d" % n), "F%d" % n)
        self.assertEqual(page.value("VortelPage.keysSeen"), seen)
        for key in ("ArrowDown", "ArrowUp", "Enter"):
            page.sent.append(key)
            self.assertTrue(self.prevented(page, key), key)
        page.settled()
        self.assertNotIn(EDITION, page.text())


if __name__ == "__main__":
    unittest.main()
