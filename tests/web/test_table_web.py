"""Dice from the table in the web page: ?table=PHRASE&player=NAME gives the
seeds SHA-256 computed here gives, the same run as the terminal's --table
and --player, a line above the screen saying so, and the address's
refusals; where the browser has no Web Crypto the page says so."""

import json
import unittest
import urllib.parse

import web_driver
from web_driver import harness  # noqa: F401  (puts tests/e2e on the path)
from test_table import PHRASE, VECTORS, phrase_mark, table_seed  # noqa: E402

NAME = "Mary Ann"
PLAYER = "Player's Name"
NOTICE = "Dice from the table's phrase, for "


def query(**params):
    return "?" + urllib.parse.urlencode(params)


def wait_end(page):
    page.page.wait_until("VortelPage.status !== null && !Module.savePending()",
                         "the run to end")


def text_of(page, element_id):
    return page.value("document.getElementById(%r).textContent" % element_id)


def field_text(page):
    """What stands in the player's name field, after its bracket."""
    row = next(r for r in page.rows() if PLAYER in r)
    return row[row.index("[") + 1:]


class KnownAnswers(web_driver.SessionCase):
    """The seed the page uses for each phrase and name, against hashlib."""

    def test_the_pages_seeds_are_sha256_of_the_layout(self):
        for phrase, name in VECTORS:
            with self.subTest(phrase=phrase[:20], name=name):
                page = self.session.open(query=query(table=phrase, player=name))
                page.page.wait_until("document.getElementById('seedline').hidden === false",
                                     "the seed in the bar")
                self.assertEqual(text_of(page, "seed"), str(table_seed(phrase, name)))
                self.assertEqual(text_of(page, "tableline"), NOTICE + name)
                page.page.close()


class TableRun(unittest.TestCase):
    """One table run in the page, compared with the terminal's."""

    @classmethod
    def setUpClass(cls):
        cls.session = web_driver.Session().__enter__()
        try:
            cls.page = cls.session.open(query=query(table=PHRASE, player=NAME))
            cls.page.answer_until(PLAYER)
            cls.field = field_text(cls.page)
            cls.page.answer_until(None)
            wait_end(cls.page)
            cls.saved = cls.page.saved_bytes()
            cls.json = cls.page.json_bytes()
            cls.status = cls.page.value("VortelPage.status")
        except BaseException:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def test_page_and_line_are_the_terminals(self):
        self.assertEqual(self.status, 0)
        self.assertTrue(self.field.startswith(NAME + "_"), self.field)
        line = json.loads(self.json)
        self.assertEqual(line["seed"], table_seed(PHRASE, NAME))
        self.assertEqual(line["table"], phrase_mark(PHRASE))
        self.assertEqual(line["player"], NAME)
        self.assertNotIn(PHRASE.encode(), self.json)
        saved, json_lines, status = web_driver.play_in_terminal(
            ["--table", PHRASE, "--player", NAME], self.page.sent)
        self.assertEqual(status, 0)
        self.assertEqual(self.saved, saved)
        self.assertEqual(self.json, json_lines)

    def test_the_notice_is_above_the_screen_and_told_to_screen_readers(self):
        said = NOTICE + NAME
        self.assertEqual(text_of(self.page, "tableline"), said)
        self.assertTrue(self.page.value(
            "document.getElementById('tableline').getBoundingClientRect().bottom <="
            " document.getElementById('screen').getBoundingClientRect().top"))
        nodes = self.page.page.ax_nodes()
        parent = {c: n["nodeId"] for n in nodes for c in n.get("childIds", [])}
        by_id = {n["nodeId"]: n for n in nodes}
        texts = [n for n in nodes if n.get("role", {}).get("value") == "StaticText" and
                 n.get("name", {}).get("value") == said]
        self.assertEqual(len(texts), 1)
        at = texts[0]["nodeId"]
        while at in parent and by_id[at].get("role", {}).get("value") != "status":
            at = parent[at]
        region = by_id[at]
        self.assertEqual(region.get("role", {}).get("value"), "status")
        live = {p["name"]: p["value"].get("value") for p in region.get("properties", [])}
        self.assertEqual(live.get("live"), "polite")

    def test_the_code_link_makes_the_character_again_with_its_table(self):
        href = self.page.value("document.querySelector('#codeline a').href")
        asked = urllib.parse.parse_qs(urllib.parse.urlsplit(href).query)
        self.assertEqual(sorted(asked), ["code"])
        again = self.session.open(query="?" + urllib.parse.urlsplit(href).query)
        wait_end(again)
        self.assertEqual(again.value("VortelPage.status"), 0)
        self.assertEqual(again.json_bytes(), self.json * 2)
        # The run's own link, and Start over, are the table's address.
        link = urllib.parse.urlsplit(self.page.value("document.getElementById('seed').href"))
        self.assertEqual(urllib.parse.parse_qs(link.query), {"table": [PHRASE], "player": [NAME]})


class TakeBackKeepsTheName(web_driver.SessionCase):

    def test_the_name_field_is_filled_in_again(self):
        page = self.session.open(query=query(table=PHRASE, player=NAME))
        page.answer_until(PLAYER)
        before = page.value("document.getElementById('rows').textContent")
        page.press("Enter")
        page.page.wait_until("VortelPage.waiting && !document.getElementById('back').disabled"
                             " && document.getElementById('rows').textContent !== %s"
                             % json.dumps(before), "the next question")
        page.value("document.getElementById('back').click()")
        # (The page waits for no key from the click until the run is made again.)
        page.page.wait_until("VortelPage.waiting && document.getElementById('rows')"
                             ".textContent.includes(%r)" % PLAYER, "the question asked again")
        page.wait_for(PLAYER)
        self.assertTrue(field_text(page).startswith(NAME + "_"), field_text(page))


class Refusals(web_driver.SessionCase):
    """An address the page refuses: its one line, nothing run or filed."""

    def refused(self, params, setup=None):
        page = self.session.open(query=query(**params), setup=setup)
        wait_end(page)
        self.assertEqual(page.value("VortelPage.status"), 2)
        self.assertEqual(page.value("VortelPage.paints"), 0)
        self.assertEqual((page.saved_bytes(), page.json_bytes()), (b"", b""))
        self.assertTrue(page.value("document.getElementById('tableline').hidden"))
        words = text_of(page, "state")
        self.assertEqual(text_of(page, "overlay"), words)
        return words

    def test_each_refusal_has_its_line(self):
        cases = [
            ({"table": PHRASE}, "table= needs player=NAME: the dice follow from the phrase "
                                "and the name"),
            ({"player": "Pat"}, "player= goes with table="),
            ({"table": PHRASE, "player": "Pat", "seed": "4"},
             "table= takes the seed from its phrase: seed= cannot go with it"),
            ({"table": PHRASE, "player": "Pat", "code": "AAAAAAAA"},
             "code= takes the seed from its code: table= cannot go with it"),
            ({"table": "", "player": "Pat"}, "the table's phrase given with table= is empty"),
            ({"table": PHRASE, "player": "  "}, "the player's name given with player= is empty"),
            ({"table": PHRASE, "player": "Pat~"},
             "player= takes at most 26 characters that can be typed into the name field "
             "(printable ASCII other than ~)"),
        ]
        for params, said in cases:
            with self.subTest(params=params):
                self.assertEqual(self.refused(params),
                                 "The table's link cannot be used: " + said + ".")

    def test_without_web_crypto_the_page_says_so(self):
        def no_crypto(p):
            p.call("Page.addScriptToEvaluateOnNewDocument",
                   source="Object.defineProperty(globalThis.crypto, 'subtle',"
                          " {value: undefined});")
        words = self.refused({"table": PHRASE, "player": "Pat"}, setup=no_crypto)
        self.assertEqual(words, "The table's link cannot be used: the table's dice need the "
                                "browser's Web Crypto, which it gives only to a page from https "
                                "or from this machine (localhost).")


if __name__ == "__main__":
    unittest.main()
