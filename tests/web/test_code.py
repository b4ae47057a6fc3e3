"""Character codes in the web page: the code of a saved character shown as
a link, ?code= making a terminal run's character again with nothing asked,
a refused code filing nothing, and printing one paper page a character."""

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zlib

import web_driver
from web_driver import EDITION, harness

SEED = 5


def terminal_files(*args):
    """The terminal program's VRTLCHAR.TXT and JSON Lines after it runs
    with `args` in a fresh folder."""
    folder = tempfile.mkdtemp(prefix="vortel-code-")
    try:
        subprocess.run([harness.binary_path("fast"), *args, "--json", "VRTLCHAR.jsonl",
                        "--data", os.path.join(harness.build_dir(), "gamedata")],
                       cwd=folder, check=True, capture_output=True, timeout=120)
        with open(os.path.join(folder, "VRTLCHAR.TXT"), "rb") as f:
            saved = f.read()
        with open(os.path.join(folder, "VRTLCHAR.jsonl"), "rb") as f:
            lines = f.read()
        return saved, lines
    finally:
        shutil.rmtree(folder)


def answers_held(code):
    """How many answers the terminal program's line after --replay CODE says
    the code holds."""
    folder = tempfile.mkdtemp(prefix="vortel-code-")
    try:
        done = subprocess.run([harness.binary_path("fast"), "--replay", code, "--data",
                               os.path.join(harness.build_dir(), "gamedata")],
                              cwd=folder, check=True, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(folder)
    m = re.search(r", code %s, (\d+) answers\)$" % re.escape(code), done.stdout)
    if m is None:
        raise AssertionError("no count in " + done.stdout)
    return int(m.group(1))


def terminal_batch(seed):
    """The terminal program's VRTLCHAR.TXT and JSON Lines for one batch
    character of `seed`."""
    return terminal_files("--batch", "1", "--seed", str(seed))


ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"


def with_bits(code, at, bits):
    """`code` with its bits from `at` (0: the format's first) set to the
    string `bits`, and its checksum made right again."""
    body = "".join(format(ALPHABET.index(c), "06b") for c in code[:-4])
    body = body[:at] + bits + body[at + len(bits):]
    text = "".join(ALPHABET[int(body[i:i + 6], 2)] for i in range(0, len(body), 6))
    crc = zlib.crc32(text.encode()) & 0xFFFFFF
    return text + "".join(ALPHABET[(crc >> s) & 63] for s in (18, 12, 6, 0))


def damaged(code):
    """`code` with one character changed."""
    i = len(code) // 2
    return code[:i] + ("A" if code[i] != "A" else "B") + code[i + 1:]


def wait_end(page):
    page.page.wait_until("VortelPage.status !== null && !Module.savePending()",
                         "the run to end")


def overlay(page):
    return page.value("document.getElementById('overlay').textContent")


def pdf_pages(page):
    """The number of paper pages the page prints on (Chromium's PDF, read
    by pdfinfo)."""
    data = base64.b64decode(page.page.call("Page.printToPDF")["data"])
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(data)
        f.flush()
        info = subprocess.run(["pdfinfo", f.name], check=True, capture_output=True,
                              text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    raise AssertionError("pdfinfo gave no page count:\n" + info)


class CodeOfATerminalRun(web_driver.SessionCase):
    """?code= of a terminal batch character, opened twice: the page files
    the same page and line each time, then prints both."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.saved, cls.line = terminal_batch(SEED)
        cls.code = json.loads(cls.line)["code"]
        cls.first = cls.session.open(query="?code=" + cls.code)
        wait_end(cls.first)
        cls.first_files = (cls.first.saved_bytes(), cls.first.json_bytes())
        cls.second = cls.session.open(query="?code=" + cls.code)
        wait_end(cls.second)

    def test_page_and_line_filed_byte_for_byte(self):
        self.assertEqual(self.first.value("VortelPage.status"), 0)
        self.assertEqual(self.first_files, (self.saved, self.line))
        self.assertEqual(self.second.saved_bytes(), self.saved * 2)
        self.assertEqual(self.second.json_bytes(), self.line * 2)

    def test_nothing_asked_and_the_closing_overlay_shows_the_code(self):
        self.assertEqual(self.first.value("VortelPage.keysSeen"), 0)
        self.assertIn("the character is in VRTLCHAR.TXT", overlay(self.first))
        self.assertIn(self.code, overlay(self.first))
        # How many answers the code holds, as the terminal's line says.
        self.assertIn("%s (%d answers)" % (self.code, answers_held(self.code)),
                      overlay(self.first))

    def test_print_gives_a_paper_page_a_character(self):
        self.assertEqual(pdf_pages(self.second), 2)
        # Only the sheets go on paper, black on white.
        self.second.page.call("Emulation.setEmulatedMedia", media="print")
        try:
            shown = self.second.value(
                "Array.from(document.body.children)"
                ".filter(e => getComputedStyle(e).display !== 'none').map(e => e.id)")
            pre = self.second.value(
                "(() => { const p = document.querySelector('#print pre'); const s ="
                " getComputedStyle(p); return [s.color, s.fontFamily, p.textContent]; })()")
        finally:
            self.second.page.call("Emulation.setEmulatedMedia", media="")
        self.assertEqual(shown, ["print"])
        self.assertEqual(pre[0], "rgb(0, 0, 0)")
        self.assertIn("Mono", pre[1])
        self.assertEqual(pre[2].encode("latin-1"),
                         self.saved[:-2].replace(b"\r\n", b"\n"))


class RefusedCode(web_driver.SessionCase):
    """A code the page cannot make again: its message in view, nothing filed."""

    def refused(self, code, why):
        page = self.session.open(query="?code=" + code)
        wait_end(page)
        self.assertEqual(page.value("VortelPage.status"), 2)
        words = overlay(page)
        self.assertIn("The character code in the address", words)
        self.assertIn(why, words)
        self.assertIn("Nothing was saved", words)
        self.assertEqual((page.saved_bytes(), page.json_bytes()), (b"", b""))
        self.assertFalse(page.value("document.getElementById('codeline').hidden === false"))

    def test_damaged(self):
        _, line = terminal_batch(SEED)
        self.refused(damaged(json.loads(line)["code"]), "is damaged")

    def test_newer_format(self):
        _, line = terminal_batch(SEED)
        self.refused(with_bits(json.loads(line)["code"], 0, "000100"), "newer format")

    def test_made_with_other_game_data(self):
        # Seed 5 is 3 bits long: the fingerprint's first bit follows the
        # format (6), the build word (1), the seed's length (7), its two
        # bits below the leading one and the day (23).
        _, line = terminal_batch(SEED)
        code = json.loads(line)["code"]
        fingerprint = "".join(format(ALPHABET.index(c), "06b") for c in code)[39:71]
        flipped = "1" if fingerprint[0] == "0" else "0"
        self.refused(with_bits(code, 39, flipped), "other game data")


class TakeBack(web_driver.SessionCase):
    """The closing overlay's "Take back the last answer": the run of the
    code up to its last answer, which the page asks again as the terminal's
    --take-back 1 does."""

    def test_last_answer_asked_again_then_the_run_goes_on(self):
        _, line = terminal_batch(SEED)
        code = json.loads(line)["code"]
        page = self.session.open(query="?code=" + code)
        wait_end(page)
        page.value("document.getElementById('take-back').click()")
        page.page.wait_until("location.search.includes('take-back=1') && window.VortelPage &&"
                             " VortelPage.paints > 0 && VortelPage.waiting",
                             "the last answer's screen")
        shown = [r.rstrip() for r in page.rows()]
        with harness.Run(args=["--replay", code, "--take-back", "1"], rows=25,
                         build="fast") as r:
            # Its last row drawn, then the whole screen once it is still.
            r.wait_for([t for t in shown if t.strip()][-1].strip())
            terminal = [t.rstrip() for t in r.settled_text().split("\n")]
        self.assertEqual(shown, terminal)
        page.answer_until(None)
        wait_end(page)
        self.assertEqual(page.value("VortelPage.status"), 0)
        lines = page.json_bytes().splitlines()
        self.assertEqual(len(lines), 2)
        self.assertEqual(json.loads(lines[1])["seed"], SEED)


def back_button(page):
    """Whether the bar's "Take back the last answer" is shown and enabled."""
    return page.value("(() => { const b = document.getElementById('back');"
                      " return [!b.hidden, !b.disabled]; })()")


def wait_screen(page, text, what):
    """Wait until the program waits for a key with `text` on the screen."""
    page.page.wait_until(
        "VortelPage.waiting && Array.from(document.querySelectorAll('#rows > div'))"
        ".filter(r => r.getClientRects().length > 0).map(r => r.textContent).join('\\n')"
        " === %s" % json.dumps(text), what)


def replay_code(code):
    """VRTLCHAR.TXT and the JSON Lines of the terminal program's --replay."""
    return terminal_files("--replay", code)


def phone(page):
    page.emulate(390, 844, scale=3, touch=True)


class TakeBackAtAQuestion(web_driver.SessionCase):
    """The bar's "Take back the last answer" during a run: the run made
    again up to the question of its last answer, which is shown as it was
    when first reached; by mouse, by its access key and by a tap."""

    def first_answers(self, page):
        """The first screens answered (the edition by moving the bar);
        returns the screens of the second and the third answer."""
        page.wait_for("Press enter/return key to continue.")
        self.assertEqual(back_button(page), [True, False])
        page.answer_until(EDITION)
        self.assertEqual(back_button(page), [True, False])
        page.move_bar(1)
        page.press("Enter")
        second = page.settled()
        page.press("Enter")
        third = page.settled()
        self.assertNotEqual(second, third)
        self.assertEqual(back_button(page), [True, True])
        return second, third

    def test_answered_otherwise_and_its_code_makes_it_again(self):
        page = self.session.open(seed=77)
        second, third = self.first_answers(page)
        page.page.click(*page.centre("document.getElementById('back')"))
        wait_screen(page, second, "the second question again")
        # A different answer there, then on to the next question, whose
        # answer is taken back by the access key (Alt+B) and given again.
        page.move_bar(1)
        page.press("Enter")
        other = page.settled()
        self.assertNotEqual(other, third)
        page.press("Enter")
        after = page.settled()
        page.page.access_key("b")
        wait_screen(page, other, "the question after the other answer again")
        page.press("Enter")
        wait_screen(page, after, "the next question as the first time")
        page.answer_until(None)
        self.assertEqual(page.value("VortelPage.status"), 0)
        saved, line = page.saved_bytes(), page.json_bytes()
        self.assertEqual(replay_code(json.loads(line)["code"]), (saved, line))

    def test_nothing_to_take_back_before_the_first_answer(self):
        page = self.session.open(seed=77)
        page.wait_for("Press enter/return key to continue.")
        page.answer_until(EDITION)
        bar = page.value("VortelPage.menu.bar")
        page.page.access_key("b")
        page.page.click(*page.centre("document.getElementById('back')"))
        page.value("document.getElementById('back').click()")
        page.move_bar(1)
        self.assertIn(EDITION, page.settled())
        # The menu got the key after them: nothing was taken back.
        self.assertEqual(page.value("VortelPage.menu.bar"), bar + 1)
        self.assertEqual(back_button(page), [True, False])

    def test_by_a_tap_on_a_phone(self):
        page = self.session.open(seed=77, setup=phone, kind=web_driver.TouchPage)
        second, _ = self.first_answers(page)
        page.page.tap(*page.centre("document.getElementById('back')"))
        wait_screen(page, second, "the second question again")
        # Taken back again, to the first answer's question: none is left.
        page.page.tap(*page.centre("document.getElementById('back')"))
        page.page.wait_until("VortelPage.waiting && VortelPage.menu !== null &&"
                             " document.getElementById('rows').textContent.includes(%r)"
                             % EDITION, "the edition menu again")
        self.assertEqual(back_button(page), [True, False])


class CodeOfAPageRun(web_driver.SessionCase):
    """A run made in the page: its code shown as a link once it is saved."""

    def test_link_is_the_json_lines_code_and_makes_it_again(self):
        page = self.session.open(seed=77)
        page.answer_until(web_driver.CLOSING)
        page.page.wait_until("!Module.savePending() && VortelPage.code !== null",
                             "the character to be stored")
        line = json.loads(page.json_bytes())
        href = page.value("document.querySelector('#codeline a').href")
        self.assertIn("?code=" + line["code"], href)
        self.assertEqual(page.value("VortelPage.code"), line["code"])
        self.assertFalse(page.value("document.getElementById('codeline').hidden"))
        page.press("Enter")
        wait_end(page)
        self.assertIn("%s (%d answers)" % (line["code"], answers_held(line["code"])),
                      overlay(page))
        saved = page.saved_bytes()
        again = self.session.open(query="?code=" + line["code"])
        wait_end(again)
        self.assertEqual(again.saved_bytes(), saved * 2)


if __name__ == "__main__":
    unittest.main()
