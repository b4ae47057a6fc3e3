"""VRTLCHAR.TXT and VRTLCHAR.jsonl in the browser's storage: two tabs of one
browser filing in turn, a run left on its closing page, a store the browser
refuses, and files an earlier page stored through IDBFS."""

import json
import unittest

import web_driver
from web_driver import CLOSING, NOTICE

PAGE_LINES = 66
SEED_A = 5151
SEED_B = 6262
SEED_LEFT = 7373
# What an earlier version of the page left in the browser's storage.
EARLIER_PAGE = b"AN EARLIER CHARACTER\r\n" + b"\r\n" * (PAGE_LINES - 1)
EARLIER_LINE = b'{"earlier":true}\n'
# Stores them as earlier pages did: IDBFS's own reconcile of /play.
STORE_AS_EARLIER_PAGES = """
new Promise(function (resolve, reject) {
  FS.writeFile('/play/VRTLCHAR.TXT', new Uint8Array(%s));
  FS.writeFile('/play/VRTLCHAR.jsonl', new Uint8Array(%s));
  IDBFS.syncfs({ mountpoint: '/play' }, false, function (err) {
    if (err) reject(String(err)); else resolve(true);
  });
})"""


def saved_count(page):
    return page.value("document.getElementById('saved').textContent")


def open_page(session, seed, before_load=None):
    """A new tab on the site with `seed`; `before_load` (a script) runs in
    it before the page's own scripts."""
    tab = session.chromium.open("about:blank")
    if before_load:
        tab.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
    tab.navigate(session.url("?seed=%d" % seed))
    page = web_driver.GenPage(tab)
    wait_first_screen(page)
    return page


def wait_first_screen(page):
    page.page.wait_until(web_driver.PAGE_READY, "the first screen")


def stored_now(session):
    """The files as a tab opened now reads them from the browser's storage."""
    reader = session.open(seed=1)
    return reader.saved_bytes(), reader.json_bytes()


def terminal_files(seed, keys):
    """The terminal program's VRTLCHAR.TXT and JSON Lines for the run with
    `seed` and `keys`."""
    saved, lines, status = web_driver.replay_in_terminal(seed, keys)
    assert status == 0, status
    return saved, lines


class TwoTabs(unittest.TestCase):
    """Two tabs of one browser: both start a run, A files its character,
    then B; then B ends its run, then A."""

    @classmethod
    def setUpClass(cls):
        # (Class clean-ups run also when the set-up fails.)
        cls.session = web_driver.Session().__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)
        first = cls.session.open(seed=1)
        first.page.eval(STORE_AS_EARLIER_PAGES % (list(EARLIER_PAGE), list(EARLIER_LINE)),
                        await_promise=True)
        cls.a = cls.session.open(seed=SEED_A)
        cls.b = cls.session.open(seed=SEED_B)
        cls.a.answer_until(NOTICE)
        cls.b.answer_until(NOTICE)
        cls.a.answer_until(CLOSING)
        cls.b.answer_until(CLOSING)
        cls.on_closing_pages = stored_now(cls.session)
        for page in (cls.b, cls.a):
            page.press("Enter")
            page.page.wait_until("VortelPage.status === 0 && !Module.savePending()",
                                 "the run to end")
        cls.after_the_ends = stored_now(cls.session)

    def test_both_characters_stored_in_the_order_filed(self):
        page_a, line_a = terminal_files(SEED_A, self.a.sent)
        page_b, line_b = terminal_files(SEED_B, self.b.sent)
        self.assertEqual(page_a.count(b"\r\n"), PAGE_LINES)
        self.assertNotEqual(page_a, page_b)
        want = (EARLIER_PAGE + page_a + page_b, EARLIER_LINE + line_a + line_b)
        self.assertEqual(self.on_closing_pages, want)
        self.assertEqual(self.after_the_ends, want)
        seeds = [json.loads(line)["seed"] for line in want[1].splitlines()[1:]]
        self.assertEqual(seeds, [SEED_A, SEED_B])

    def test_each_tab_shows_every_stored_character(self):
        for page in (self.a, self.b):
            page.page.wait_until("document.getElementById('saved').textContent"
                                 ".includes('3 characters,')", "the count of both tabs")
            self.assertEqual((page.saved_bytes(), page.json_bytes()), self.after_the_ends)


# Holds every opening of an IndexedDB database until releaseStorage().
HOLD_STORAGE = """
(function () {
  let release;
  const released = new Promise(function (resolve) { release = resolve; });
  window.releaseStorage = function () { release(); };
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function () {
    const factory = this, args = arguments, held = {};
    let real = null;
    ['result', 'error', 'transaction', 'readyState'].forEach(function (name) {
      Object.defineProperty(held, name, { get: function () { return real && real[name]; } });
    });
    released.then(function () {
      real = open.apply(factory, args);
      ['onupgradeneeded', 'onsuccess', 'onerror', 'onblocked'].forEach(function (on) {
        real[on] = function (e) { if (held[on]) return held[on](e); };
      });
    });
    return held;
  };
})();"""


class StorageAnswersLate(unittest.TestCase):
    """The browser's storage answers late: the run begins without it, the
    page tells of the stored files once they are read, and the filing waits
    for them, so that the new character goes after the earlier ones."""

    def test_run_goes_on_and_filing_waits_for_the_stored_files(self):
        with web_driver.Session() as session:
            first = session.open(seed=1)
            first.page.eval(STORE_AS_EARLIER_PAGES % (list(EARLIER_PAGE), list(EARLIER_LINE)),
                            await_promise=True)
            tab = session.chromium.open("about:blank")
            tab.call("Page.addScriptToEvaluateOnNewDocument", source=HOLD_STORAGE)
            tab.navigate(session.url("?seed=%d" % SEED_LEFT))
            page = web_driver.GenPage(tab)
            tab.wait_until("window.VortelPage && VortelPage.paints > 0", "the first screen")
            self.assertFalse(page.value("Boolean(Module.storedFilesRead)"))
            self.assertEqual(saved_count(page), "")
            page.answer_until(NOTICE)
            tab.eval("window.filingBegun = false; Module.beginFiling = (function (begin) {"
                     " return function () { window.filingBegun = true; return begin(); }; })"
                     "(Module.beginFiling)")
            page.press("Enter")  # the sheet
            page.settled()
            page.press("Enter")  # on from the sheet: the filing
            tab.wait_until("window.filingBegun", "the filing to begin")
            self.assertFalse(page.value("Boolean(Module.storedFilesRead)"))
            self.assertEqual(page.saved_bytes(), b"")
            tab.eval("releaseStorage()")
            page.wait_for(CLOSING)
            page.press("Enter")
            tab.wait_until("VortelPage.status === 0 && !Module.savePending()", "the run to end")
            new_page, new_line = terminal_files(SEED_LEFT, page.sent)
            want = (EARLIER_PAGE + new_page, EARLIER_LINE + new_line)
            self.assertEqual((page.saved_bytes(), page.json_bytes()), want)
            self.assertEqual(stored_now(session), want)
            self.assertIn("2 characters,", saved_count(page))


class LeftOnTheClosingPage(unittest.TestCase):
    """A run left on its closing page (the page reloaded, no Enter) has its
    page and its JSON line stored, with the Web Locks API and without it."""

    def test_page_and_line_stored(self):
        for case, before_load in (("with Web Locks", None),
                                  ("without Web Locks", "delete Navigator.prototype.locks;")):
            with self.subTest(case), web_driver.Session() as session:
                page = open_page(session, SEED_LEFT, before_load)
                self.assertEqual(page.value("typeof navigator.locks"),
                                 "undefined" if before_load else "object")
                page.answer_until(CLOSING)
                sent = list(page.sent)
                page.page.reload()
                wait_first_screen(page)
                page.page.wait_until("document.getElementById('saved').textContent"
                                     ".includes('1 character,')", "the count after reload")
                self.assertEqual((page.saved_bytes(), page.json_bytes()),
                                 terminal_files(SEED_LEFT, sent + ["Enter"]))


class StoreRefused(unittest.TestCase):
    """The browser refuses the store: the page says so, and the record stays
    in the page (downloads), also when another tab stores."""

    def test_record_kept_in_the_page(self):
        with web_driver.Session() as session:
            page = session.open(seed=SEED_LEFT)
            page.page.eval("IDBObjectStore.prototype.put = function () {"
                           " throw new DOMException('no room', 'QuotaExceededError'); }")
            page.answer_until(CLOSING)
            state = page.value("document.getElementById('state').textContent")
            self.assertIn("could not be stored: QuotaExceededError", state)
            self.assertEqual(page.value("VortelPage.storedWrites"), 0)
            kept = (page.saved_bytes(), page.json_bytes())
            self.assertEqual(kept[0].count(b"\r\n"), PAGE_LINES)
            self.assertEqual(kept[1].count(b"\n"), 1)
            self.assertIn("1 character,", saved_count(page))
            for button in ("download", "json"):
                self.assertFalse(page.value("document.getElementById('%s').disabled" % button))
            # Another tab's store does not read over the record.
            page.page.eval("window.changes = 0; VortelPage.filesChanged = (function (shown) {"
                           " return function () { window.changes += 1; shown(); }; })"
                           "(VortelPage.filesChanged)")
            other = session.open(seed=1)
            other.page.eval("new BroadcastChannel('vortelgen-stored-files').postMessage('stored')")
            page.page.wait_until("window.changes > 0", "the other tab's word")
            self.assertEqual((page.saved_bytes(), page.json_bytes()), kept)
            self.assertEqual(stored_now(session), (b"", b""))


if __name__ == "__main__":
    unittest.main()
