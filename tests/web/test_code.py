"""Character codes in the web page: the code of a saved character shown as
a link, ?code= making a terminal run's character again with nothing asked,
a refused code filing nothing, and printing one paper page a character."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import unittest
import zlib

import web_driver
from web_driver import harness

SEED = 5


def terminal_batch(seed):
    """The terminal program's VRTLCHAR.TXT and JSON Lines for one batch
    character of `seed`."""
    folder = tempfile.mkdtemp(prefix="vortel-code-")
    try:
        subprocess.run([harness.binary_path("fast"), "--batch", "1", "--seed", str(seed),
                        "--json", "VRTLCHAR.jsonl",
                        "--data", os.path.join(harness.build_dir(), "gamedata")],
                       cwd=folder, check=True, capture_output=True, timeout=120)
        with open(os.path.join(folder, "VRTLCHAR.TXT"), "rb") as f:
            saved = f.read()
        with open(os.path.join(folder, "VRTLCHAR.jsonl"), "rb") as f:
            lines = f.read()
        return saved, lines
    finally:
        shutil.rmtree(folder)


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
        # Format 2's first character, with a checksum that is right for it.
        _, line = terminal_batch(SEED)
        code = json.loads(line)["code"]
        body = "C" + code[1:-4]
        crc = zlib.crc32(body.encode()) & 0xFFFFFF
        alphabet = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
        tail = "".join(alphabet[(crc >> s) & 63] for s in (18, 12, 6, 0))
        self.refused(body + tail, "newer format")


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
        self.assertIn(line["code"], overlay(page))
        saved = page.saved_bytes()
        again = self.session.open(query="?code=" + line["code"])
        wait_end(again)
        self.assertEqual(again.saved_bytes(), saved * 2)


if __name__ == "__main__":
    unittest.main()
