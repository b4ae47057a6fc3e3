"""The generator's page in headless Chromium, driven as a user would.

    with web_driver.Session() as s:
        page = s.open(seed=7)
        page.wait_for("Press enter/return key to continue.")
        page.press("Enter")
"""

import os
import sys
import unittest

import browser

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import harness  # noqa: E402  (the terminal program, for comparisons)

NOTICE = "WHEN YOU ARE DONE LOOKING AT THE NEXT SCREEN PRESS ANY KEY!"
CLOSING = "The program is done."
EDITION = "Select which Career/Skill Database"
# The page shows its first screen (or has ended) and has read the stored
# files, which it reads while the program starts.
PAGE_READY = ("window.VortelPage && (VortelPage.paints > 0 || VortelPage.status !== null)"
              " && Module.storedFilesRead")
# tmux's names for the browser's keys.
TMUX_KEYS = {"Enter": "Enter", "ArrowUp": "Up", "ArrowDown": "Down",
             "ArrowLeft": "Left", "ArrowRight": "Right", "Escape": "Escape",
             "Backspace": "BSpace", "Home": "Home", "End": "End",
             "PageUp": "PPage", "PageDown": "NPage"}


def site_dir():
    d = os.environ.get("VORTEL_SITE_DIR")
    if not d:
        d = os.path.join(HERE, "..", "..", "build-web", "site")
    d = os.path.abspath(d)
    if not os.path.exists(os.path.join(d, "vortelgen.wasm")):
        raise browser.BrowserError("web site not built (make web): " + d)
    return d


class GenPage:
    """The generator's page in one tab; keys sent are recorded in `sent`."""

    def __init__(self, page):
        self.page = page
        self.sent = []

    # -- reading the page --
    def rows(self):
        """The text of the screen's rows that are shown."""
        return self.page.eval(
            "Array.from(document.querySelectorAll('#rows > div'))"
            ".filter(r => r.getClientRects().length > 0).map(r => r.textContent)")

    def text(self):
        return "\n".join(self.rows())

    def _per_cell(self, row, what):
        # A row is a run of text a colour: each run's value once a cell.
        return self.page.eval(
            "Array.from(document.querySelectorAll('#rows > div')[%d].children)"
            ".flatMap(c => Array(Array.from(c.textContent).length).fill(%s))" % (row - 1, what))

    def classes(self, row):
        """The class names of the cells of 1-based `row`."""
        return self._per_cell(row, "c.className")

    def backgrounds(self, row):
        """The computed background colours of the cells of 1-based `row`."""
        return self._per_cell(row, "getComputedStyle(c).backgroundColor")

    def value(self, expression):
        return self.page.eval(expression)

    # -- waiting --
    def settled(self):
        """Wait until the program has read every key sent and waits for the
        next (or has ended); returns the screen's text."""
        self.page.wait_until(
            "VortelPage.keysSeen === %d && (VortelPage.waiting || VortelPage.status !== null)"
            % len(self.sent), "the program to wait for a key")
        return self.text()

    def wait_for(self, text, timeout=None):
        self.page.wait_until(
            "Array.from(document.querySelectorAll('#rows > div'))"
            ".some(r => r.getClientRects().length > 0 && r.textContent.includes(%r))" % text,
            repr(text), timeout)
        return self.settled()

    def ended(self):
        return self.value("VortelPage.status") is not None

    # -- keys --
    def press(self, *keys):
        for k in keys:
            self.sent.append(k)
            self.page.key(k)

    def type(self, text):
        self.press(*text)

    def move_bar(self, lines):
        """The menu's bar `lines` lines down."""
        self.press(*["ArrowDown"] * lines)

    def answer_until(self, text=None, limit=600):
        """Answer whatever the program asks until `text` shows (None: until
        the run ends): Enter on menus, Kim in a field Enter does not pass,
        'y' to finish spending, 'n' to other yes/no questions.  At the
        edition menu the extended edition is chosen, and on the first
        spending screen two purchases are tried, so that the arrows and the
        second edition are part of the run."""
        spent = False
        for _ in range(limit):
            screen = self.settled()
            if (text is not None and text in screen) or self.ended():
                return screen
            if EDITION in screen:
                self.move_bar(1)
                self.press("Enter")
            elif "Are You Sure You Are Done" in screen:
                self.press("y")
            elif "[Y/N]" in screen:
                self.press("n")
            elif "to finish term" in screen:
                if not spent:
                    spent = True
                    self.move_bar(2)
                    self.press("Enter")
                    self.move_bar(1)
                    self.press("Enter")
                else:
                    self.press("q")
            else:
                self.press("Enter")
                if self.settled() == screen and not self.ended():
                    self.type("Kim")
                    self.press("Enter")
        raise browser.BrowserError("the run did not reach %r\n%s" % (text, self.text()))

    def saved_bytes(self):
        return bytes(self.value("Array.from(Module.savedBytes())"))

    def json_bytes(self):
        return bytes(self.value("Array.from(Module.jsonBytes())"))

    def given(self):
        """The names of the keys the page gave the program."""
        return self.value("VortelPage.given")

    def centre(self, element_js):
        """The middle of an element, in CSS pixels."""
        return self.value("(() => { const r = (%s).getBoundingClientRect();"
                          " return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                          % element_js)

    def cell_centre(self, column, row):
        """The middle of a cell of the screen (1-based), in CSS pixels."""
        return self.value(
            "(() => { const b = document.getElementById('rows').getBoundingClientRect();"
            " const c = VortelPage.cell; return [b.left + (%d - 0.5) * c.width,"
            " b.top + (%d - 0.5) * c.height]; })()" % (column, row))


class TouchPage(GenPage):
    """The page on a touch screen, played by taps: the key bar, the lines
    of menus, and the phone's keyboard for typed text."""

    # The key bar's letters are the capitals the screens' questions show.
    BAR = {"y": "Y", "n": "N"}

    def press(self, *keys):
        for k in keys:
            k = self.BAR.get(k, k)
            self.sent.append(k)
            self.page.tap(*self.centre("document.querySelector('#keys [data-key=\"%s\"]')" % k))

    def type(self, text):
        if not self.value("document.activeElement === document.getElementById('typing')"):
            self.page.tap(*self.centre("document.getElementById('keyboard')"))
            self.page.wait_until("document.activeElement === document.getElementById('typing')",
                                 "the keyboard to open")
        self.sent.extend(text)
        self.page.insert_text(text)

    def move_bar(self, lines):
        menu = self.value("VortelPage.menu")
        self.sent.extend(["ArrowDown"] * lines)
        self.page.tap(*self.cell_centre((menu["left"] + menu["right"]) // 2, menu["bar"] + lines))

def replay_in_terminal(seed, keys, timeout=240):
    """Run the terminal program in tmux with `seed` and `keys` (the
    browser's key names), and --json; returns its VRTLCHAR.TXT, its JSON
    Lines and its exit status."""
    return play_in_terminal(["--seed", str(seed)], keys, timeout)


def play_in_terminal(args, keys, timeout=240):
    """The same with the command line's `args` instead of a seed."""
    with harness.Run(args=[*args, "--json", "VRTLCHAR.jsonl"], rows=25, build="fast") as r:
        r.wait_for("Press enter/return key to continue.")
        for k in keys:
            if k in TMUX_KEYS:
                r.keys(TMUX_KEYS[k])
            else:
                r.type(k)
        status = r.wait_exit(timeout=timeout)
        with open(os.path.join(r.cwd, "VRTLCHAR.TXT"), "rb") as f:
            saved = f.read()
        with open(os.path.join(r.cwd, "VRTLCHAR.jsonl"), "rb") as f:
            json_lines = f.read()
        return saved, json_lines, status


class Session:
    """The site served on the loopback address and one headless Chromium."""

    def __init__(self):
        self._site = None
        self._browser = None

    def __enter__(self):
        self._site = browser.Site(site_dir()).__enter__()
        try:
            self._browser = browser.Chromium().__enter__()
        except BaseException:
            self._site.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self._browser.__exit__(*exc)
        self._site.__exit__(*exc)
        return False

    @property
    def chromium(self):
        return self._browser

    def url(self, query=""):
        return self._site.url("index.html" + query)

    def site_url(self, name):
        return self._site.url(name)

    def open(self, seed=None, query=None, setup=None, kind=None):
        """The page with `seed` (or the address's `query`); `setup(page)`
        before it loads; `kind` the GenPage class that drives it."""
        q = query if query is not None else ("" if seed is None else "?seed=%d" % seed)
        page = (kind or GenPage)(self._browser.open(self.url(q), setup))
        page.page.wait_until(PAGE_READY, "the first page")
        return page


class SessionCase(unittest.TestCase):
    """Tests that share one Session (site and browser) as `self.session`."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)
