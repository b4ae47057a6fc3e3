"""vortel-data print and vortel-data sheets --csv on sheets the batch made:
the PDF as poppler's pdfinfo and pdftotext read it back, the table as
Python's csv module reads it."""

import csv
import io
import json
import os
import pty
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
from test_batch import InDataFolder, pages

A4 = (595.276, 841.89)
LETTER = (612.0, 792.0)
MARGIN = 36.0


def tool(*args, **kw):
    streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
    streams.update(kw)
    return subprocess.run([os.path.join(harness.build_dir(), "tools", "vortel-data"), *args],
                          stdin=subprocess.DEVNULL, timeout=120, **streams)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def poppler(*args):
    p = subprocess.run(args, capture_output=True, timeout=120)
    if p.returncode != 0:
        raise AssertionError("%s: %s" % (" ".join(args), p.stderr.decode(errors="replace")))
    return p.stdout.decode("utf-8")


def pdf_facts(path):
    facts = {}
    for line in poppler("pdfinfo", path).splitlines():
        key, _, value = line.partition(":")
        facts[key] = value.strip()
    return facts


def pdf_pages(path):
    """The text of each page as pdftotext -layout gives it, as its lines."""
    text = poppler("pdftotext", "-layout", path, "-")
    assert text.endswith("\f"), "pdftotext gave no page end"
    return [page.split("\n") for page in text[:-1].split("\f")]


def words_on_pages(path):
    """Each page's words with their boxes, (xMin, yMin, xMax, yMax, text), line
    by line from the top and each line from the left."""
    out = []
    for page in poppler("pdftotext", "-bbox", path, "-").split("<page ")[1:]:
        words = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
            page)]
        out.append(sorted(words, key=lambda w: (round(w[1], 1), w[0])))
    return out


def shown(lines):
    """The lines that show something, each with its blanks run together."""
    return [" ".join(line.split()) for line in lines if line.strip()]


def code_joined(printed, sheet):
    """A printed text page as its sheet's lines and the code under them,
    its wrapped lines joined."""
    return printed[:len(sheet)], "".join(printed[len(sheet):])


def saved_text(page):
    """A saved page (its lines of code page 437 bytes) as text."""
    return [line.decode("cp437") for line in page]


class SheetFiles(InDataFolder):

    def make(self, count, seed, *options):
        r = self.run_batch("--batch", str(count), "--seed", str(seed), *options)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.path("VRTLCHAR.TXT")

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def print_pdf(self, *args):
        out = self.path("out.pdf")
        if os.path.exists(out):
            os.remove(out)
        r = tool("print", "-o", out, *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual((r.stdout, r.stderr), (b"", b""))
        return out


class Print(SheetFiles):
    """The text page (--layout page)."""

    def print_pdf(self, *args):
        return super().print_pdf("--layout", "page", *args)

    def test_one_page_a_character_and_every_line_back(self):
        sheets = self.make(12, 400)
        saved = pages(sheets)
        for paper, (width, height), name in (("a4", A4, "A4"), ("letter", LETTER, "letter")):
            with self.subTest(paper=paper):
                out = self.print_pdf("--paper", paper, sheets)
                facts = pdf_facts(out)
                self.assertEqual(facts["Pages"], "12")
                self.assertEqual(facts["Page size"], "%g x %g pts (%s)" % (width, height, name))
                printed = pdf_pages(out)
                self.assertEqual(len(printed), 12)
                for number, (page, lines) in enumerate(zip(saved, printed), 1):
                    self.assertEqual(shown(lines), shown(saved_text(page)), "page %d" % number)

    def test_columns_and_lines_fill_the_paper_within_its_margins(self):
        sheets = self.make(2, 77)
        page = saved_text(pages(sheets)[0])
        # Each word of the page with its row and column, in the order of
        # pdftotext's words.
        placed = [(row, m.start(), m.group()) for row, line in enumerate(page)
                  for m in re.finditer(r"\S+", line)]
        for paper, (width, height) in (("a4", A4), ("letter", LETTER)):
            with self.subTest(paper=paper):
                words = words_on_pages(self.print_pdf("--paper", paper, sheets))[0]
                self.assertEqual([w[4] for w in words], [p[2] for p in placed])
                left = min(w[0] for w in words)
                columns = [(col, w[0]) for (_row, col, _t), w in zip(placed, words)]
                far = max(columns)
                near = min(columns)
                column = (far[1] - near[1]) / (far[0] - near[0])
                for col, x in columns:
                    self.assertAlmostEqual(x, left + col * column, delta=0.05)
                # 80 columns, centred, and as wide as the margins allow but
                # for what the lines' spacing leaves.
                self.assertAlmostEqual(left, width - (left + 80 * column), delta=0.1)
                self.assertGreaterEqual(left, MARGIN - 0.1)
                self.assertGreater(80 * column, 0.95 * (width - 2 * MARGIN))
                # 66 lines from the top margin to the bottom one.
                pitch = (height - 2 * MARGIN) / 66
                top = min(w[1] for w in words)
                first = min(p[0] for p in placed)
                for (row, _c, _t), w in zip(placed, words):
                    self.assertAlmostEqual(w[1], top + (row - first) * pitch, delta=0.05)
                    self.assertLess(w[3] - w[1], 1.25 * pitch)
                self.assertGreater(top, MARGIN + first * pitch - pitch)
                self.assertLess(top, MARGIN + first * pitch + pitch / 2)

    def test_code_page_437_characters_are_drawn_as_themselves(self):
        page = pages(self.make(1, 5))[0]
        rows = {40: bytes(range(0xB0, 0xE0)),  # lines, blocks
                41: bytes(range(0x80, 0xB0)),  # letters, currency, punctuation
                42: bytes(range(0xE0, 0xFF))}  # Greek, mathematics
        for row, text in rows.items():
            page[row - 1] = text
        out = self.print_pdf(self.write("odd.txt", b"".join(l + b"\r\n" for l in page)))
        lines = shown(pdf_pages(out)[0])
        for text in rows.values():
            self.assertIn(text.decode("cp437"), lines)

    def test_pages_chosen_by_a_list(self):
        sheets = self.make(6, 90)
        saved = [shown(saved_text(p)) for p in pages(sheets)]
        for listed, chosen in (("2-3,5", [2, 3, 5]), ("5-", [5, 6]), ("-2", [1, 2]),
                               ("4", [4]), ("6,1", [1, 6])):
            with self.subTest(pages=listed):
                printed = [shown(p) for p in pdf_pages(self.print_pdf(sheets, listed))]
                self.assertEqual(printed, [saved[n - 1] for n in chosen])

    def test_the_code_under_the_sheet_in_small_type(self):
        sheets = self.make(3, 12, "--json", "own.jsonl")
        saved = [shown(saved_text(p)) for p in pages(sheets)]
        # The batch's own lines carry each character's code.
        printed = [shown(p) for p in pdf_pages(self.print_pdf("--json", self.path("own.jsonl"),
                                                              sheets))]
        with open(self.path("own.jsonl"), encoding="utf-8") as f:
            own = [json.loads(line)["code"] for line in f]
        self.assertEqual([code_joined(p, s) for p, s in zip(printed, saved)],
                         list(zip(saved, own)))
        # The same lines with other codes: a text, none, a number.
        with open(self.path("own.jsonl"), "rb") as f:
            lines = f.read().splitlines(keepends=True)
        lines[0] = re.sub(rb'"code":"[^"]*"', b'"code":"Q7-MARS-0042"', lines[0])
        lines[1] = re.sub(rb'"code":"[^"]*"', b'"code":null', lines[1])
        lines[2] = re.sub(rb'"code":"[^"]*"', b'"code":4711', lines[2])
        codes = self.write("codes.jsonl", b"".join(lines))
        out = self.print_pdf("--json", codes, sheets)
        printed = [shown(p) for p in pdf_pages(out)]
        self.assertEqual(printed, [saved[0] + ["Q7-MARS-0042"], saved[1], saved[2] + ["4711"]])
        for page, code in ((0, "Q7-MARS-0042"), (2, "4711")):
            words = words_on_pages(out)[page]
            sheet, mark = words[:-1], words[-1]
            self.assertEqual(mark[4], code)
            self.assertGreater(mark[1], max(w[3] for w in sheet) - 1)
            self.assertLess(mark[3], A4[1])
            self.assertLess(mark[3] - mark[1], 0.85 * (sheet[0][3] - sheet[0][1]))
        # The longest code is wrapped within the lines' width, never cut.
        long_code = "Z" * 900
        lines[0] = re.sub(rb'"code":"[^"]*"', b'"code":"' + long_code.encode() + b'"', lines[0])
        long_out = self.print_pdf("--json", self.write("long.jsonl", b"".join(lines)), sheets,
                                  "1")
        words = words_on_pages(long_out)[0]
        code_words = [w for w in words if set(w[4]) == {"Z"}]
        self.assertEqual("".join(w[4] for w in code_words), long_code)
        self.assertGreater(len(code_words), 1)
        # Within the 80 columns, centred on the paper.
        right = A4[0] - min(w[0] for w in words)
        for w in code_words:
            self.assertLessEqual(w[2], right + 0.5)
            self.assertLess(w[3], A4[1])

    def test_the_pdf_goes_to_standard_output_but_never_to_a_terminal(self):
        sheets = self.make(2, 31)
        for args in ([sheets], ["-o", "-", sheets], ["--layout", "page", sheets]):
            r = tool("print", *args)
            self.assertEqual((r.returncode, r.stderr), (0, b""))
            self.assertTrue(r.stdout.startswith(b"%PDF-"))
            with open(self.path("piped.pdf"), "wb") as f:
                f.write(r.stdout)
            self.assertEqual(pdf_facts(self.path("piped.pdf"))["Pages"], "2")
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        try:
            r = tool("print", sheets, stdout=slave, stderr=subprocess.PIPE)
        finally:
            os.close(slave)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr.decode(), "vortel-data: print: standard output is a terminal: "
                                            "name the PDF file with -o\n")

    def test_the_paper_of_the_locale(self):
        sheets = self.make(1, 8)
        locales = tempfile.mkdtemp(prefix="vortel-locale-")
        self.addCleanup(shutil.rmtree, locales)
        made = subprocess.run(["localedef", "--no-archive", "-i", "en_US", "-f", "UTF-8",
                               os.path.join(locales, "en_US.UTF-8")], capture_output=True,
                              text=True, timeout=300)
        self.assertTrue(os.path.exists(os.path.join(locales, "en_US.UTF-8", "LC_PAPER")),
                        made.stderr)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LC_") and k not in ("LANG", "PAPERSIZE")}
        env["LOCPATH"] = locales
        # No paper of libpaper's: the locale's.
        env["PAPERCONF"] = self.path("no-papersize")
        papersize = self.write("papersize", b"letter\n")
        for setting, args, size in (({"LC_PAPER": "en_US.UTF-8"}, [], LETTER),
                                    ({"LANG": "en_US.UTF-8"}, [], LETTER),
                                    ({"LC_PAPER": "en_US.UTF-8"}, ["--paper", "A4"], A4),
                                    ({"LC_PAPER": "C"}, [], A4),
                                    ({}, [], A4),
                                    # libpaper's before the locale's, --paper before both.
                                    ({"PAPERSIZE": "letter", "LC_PAPER": "C"}, [], LETTER),
                                    ({"PAPERSIZE": "letter"}, ["--paper", "a4"], A4),
                                    ({"PAPERSIZE": "a4", "LC_PAPER": "en_US.UTF-8"}, [], A4),
                                    ({"PAPERCONF": papersize, "LC_PAPER": "C"}, [], LETTER),
                                    ({"PAPERSIZE": "legal"}, [], (612.0, 1008.0)),
                                    ({}, ["--paper", "A5"], (419.528, 595.276))):
            with self.subTest(setting=setting, args=args):
                out = self.path("paper.pdf")
                r = tool("print", "-o", out, *args, sheets, env=dict(env, **setting))
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertTrue(pdf_facts(out)["Page size"].startswith("%g x %g pts" % size))

    def test_refused_command_lines_say_so_in_one_line(self):
        sheets = self.make(6, 2)
        before = read(sheets)
        bad = self.write("bad.jsonl", b'{"code":"A"}\nnot json\n')
        out = self.path("out.pdf")
        cases = [
            (["--paper", "b99", sheets], 2,
             "print: unknown paper 'b99' (a4, letter or a name libpaper knows)"),
            (["--layout", "poster", sheets], 2, "print: unknown layout 'poster' (form, cards or page)"),
            (["--paper"], 2, "print: option '--paper' needs a value"),
            (["--frobnicate", sheets], 2, "print: unknown option '--frobnicate'"),
            ([], 2, "print: no sheet file named"),
            ([sheets, "1", "2"], 2, "print: more than a sheet file and a page list"),
            ([sheets, "3-1"], 2, "print: '3-1' is no list of pages (such as 3, 2-5, 1,4 or 7-)"),
            ([sheets, "0"], 2, "print: '0' is no list of pages (such as 3, 2-5, 1,4 or 7-)"),
            ([sheets, "2,x"], 2, "print: '2,x' is no list of pages (such as 3, 2-5, 1,4 or 7-)"),
            ([sheets, "4-9"], 1, "print: %s has 6 pages: there is no page 9" % sheets),
            ([self.path("missing.txt")], 1,
             "cannot open %s: No such file or directory" % self.path("missing.txt")),
            (["--json", self.path("no.jsonl"), sheets], 1,
             "cannot open %s: No such file or directory" % self.path("no.jsonl")),
            (["--json", bad, sheets], 1, "%s line 2: not a JSON object" % bad),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                r = tool("print", "-o", out, *args)
                self.assertEqual((r.returncode, r.stdout), (status, b""))
                self.assertEqual(r.stderr.decode(), "vortel-data: " + message + "\n")
                self.assertFalse(os.path.exists(out))
        # The PDF is never written over the file it is made from.
        for args in (["-o", sheets, sheets], ["-o", bad, "--json", bad, sheets]):
            r = tool("print", *args)
            self.assertEqual(r.returncode, 2)
            self.assertEqual(r.stderr.decode(),
                             "vortel-data: print: the PDF would be written over %s\n" % args[1])
        self.assertEqual(read(sheets), before)

    def test_without_its_font_it_names_the_package_and_writes_nothing(self):
        sheets = self.make(1, 6)
        # fontconfig told of no font at all.
        conf = self.write("fonts.conf", ('<?xml version="1.0"?>\n<fontconfig><cachedir>%s'
                                         '</cachedir></fontconfig>\n' % self.path("cache"))
                          .encode())
        out = self.path("out.pdf")
        r = tool("print", "-o", out, sheets, env=dict(os.environ, FONTCONFIG_FILE=conf))
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertEqual(r.stderr.decode(), "vortel-data: the font DejaVu Sans Mono is not "
                                            "installed (Debian package fonts-dejavu-core)\n")
        self.assertFalse(os.path.exists(out))

    def test_a_page_off_the_layout_is_left_out_and_named(self):
        sheets = self.make(3, 44)
        saved = pages(sheets)
        data = read(sheets)
        # The second page's line 10 ends in a line feed alone, and the file
        # ends in half a page.
        cut = sum(len(l) + 2 for l in saved[0] + saved[1][:10])
        data = data[:cut - 2] + data[cut - 1:] + b"".join(l + b"\r\n" for l in saved[0][:30])
        odd = self.write("odd.txt", data)
        out = self.path("out.pdf")
        r = tool("print", "--layout", "page", "-o", out, odd)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode().splitlines(),
                         ["vortel-data: %s page 2 row 10 (line 76): the line does not end in "
                          "CR LF" % odd,
                          "vortel-data: %s page 4 (lines 199-228) has 30 rows, not 66" % odd])
        self.assertEqual(len(pdf_pages(out)), 2)


class Form(SheetFiles):
    """The form (--layout form, the default)."""

    def sheets_json(self, sheets):
        r = tool("sheets", sheets)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [json.loads(line) for line in r.stdout.decode().splitlines()]

    @staticmethod
    def values(ch):
        """What the page shows of a character, each as the form writes it."""
        bonus = lambda a: "%d/+%d" % (a["value"], a["value"] // 4)
        a, d = ch["attributes"], ch["derived"]
        v = [ch["name"], ch["player"], ch["gender"], str(ch["age"]), str(ch["birthYear"]),
             ch["appearance"], ch["eyesight"], ch["hearing"], ch["body"],
             "%d kg" % d["massKg"], "%d kg" % d["encumbranceKg"], "%d m" % d["throwM"],
             "%.1f DPV" % d["strikeDamage"], ch["homeSystem"], ch["homePlanet"],
             "%.2fg %s" % (ch["gravity"]["g"], ch["gravity"]["class"]),
             ch["homeworldCategory"], ch["colonySize"], ch["nationality"],
             str(d["consciousness"]), str(d["lifeLevel"]), str(d["coolnessUnderFire"]),
             "%d-%d-%d" % (ch["date"]["month"], ch["date"]["day"], ch["date"]["year"])]
        for attr in ("strength", "dexterity"):
            v += [bonus(a[attr][g]) for g in ("zeroG", "lowG", "normalG", "highG")]
        v += [bonus(a[k]) for k in ("size", "endurance", "determination", "intelligence",
                                    "eloquence", "education")]
        for c in ch["careers"]:
            v += [c["name"], str(c["terms"]), "%d yrs" % c["years"]]
        v += ["%s %d" % (s["name"], s["level"]) for s in ch["skills"]]
        v += [l["name"] for l in ch["languages"]]
        return [x for x in v if x]

    def test_every_value_of_a_hundred_characters_on_its_own_form(self):
        sheets = self.make(100, 3000, "--json", "own.jsonl")
        characters = self.sheets_json(sheets)
        with open(self.path("own.jsonl"), encoding="utf-8") as f:
            codes = [json.loads(line)["code"] for line in f]
        out = self.print_pdf("--json", self.path("own.jsonl"), sheets)
        self.assertEqual(pdf_facts(out)["Pages"], "100")
        forms = words_on_pages(out)
        self.assertEqual(len(forms), 100)
        for number, (ch, code, words) in enumerate(zip(characters, codes, forms), 1):
            with self.subTest(page=number):
                # Line by line, each line's words in order: a value lies on
                # one line of its box (or, wrapped, on lines that follow).
                lines = {}
                for w in words:
                    lines.setdefault(round(w[1]), []).append(w[4])
                text = " ".join(" ".join(l) for _, l in sorted(lines.items()))
                text = text.replace("&amp;", "&").replace("&apos;", "'").replace("&quot;", '"')
                for value in self.values(ch):
                    self.assertIn(value, text)
                self.assertIn("page %d of 100" % number, text)
                self.assertIn(code, "".join(w[4] for w in words))

    def test_the_qr_code_holds_the_code(self):
        if shutil.which("zbarimg") is None:
            self.skipTest("zbarimg (zbar-tools) is not installed")
        sheets = self.make(2, 61, "--json", "own.jsonl")
        with open(self.path("own.jsonl"), encoding="utf-8") as f:
            codes = [json.loads(line)["code"] for line in f]
        out = self.print_pdf("--json", self.path("own.jsonl"), sheets)
        subprocess.run(["pdftoppm", "-r", "150", "-png", out, self.path("form")], check=True,
                       timeout=120)
        for n, code in enumerate(codes, 1):
            p = subprocess.run(["zbarimg", "-q", "--raw", self.path("form-%d.png" % n)],
                               capture_output=True, timeout=120)
            self.assertEqual(p.stdout.decode().strip(), code)
        # Without a code, no QR code.
        out = self.print_pdf(sheets, "1")
        subprocess.run(["pdftoppm", "-r", "150", "-png", out, self.path("bare")], check=True,
                       timeout=120)
        p = subprocess.run(["zbarimg", "-q", "--raw", self.path("bare-1.png")],
                           capture_output=True, timeout=120)
        self.assertEqual(p.stdout, b"")

    def test_one_outline_entry_a_character_and_the_pages_labelled(self):
        if shutil.which("qpdf") is None:
            self.skipTest("qpdf is not installed")
        sheets = self.make(5, 12)
        names = [ch["name"] for ch in self.sheets_json(sheets)]
        for layout in ("form", "page"):
            with self.subTest(layout=layout):
                out = self.print_pdf("--layout", layout, sheets, "2,4-5")
                facts = json.loads(poppler("qpdf", "--json", out))
                self.assertEqual([o["title"] for o in facts["outlines"]],
                                 [names[1], names[3], names[4]])
                self.assertEqual([o["destpageposfrom1"] for o in facts["outlines"]], [1, 2, 3])
                # Each page labelled with its number in the sheet file, in
                # ranges of decimal numbers.
                ranges = facts["pagelabels"]
                labels = []
                for page in range(3):
                    r = [r for r in ranges if r["index"] <= page][-1]
                    self.assertEqual(r["label"]["/S"], "/D")
                    labels.append(r["label"]["/St"] + page - r["index"])
                self.assertEqual(labels, [2, 4, 5])

    def test_a_page_the_reader_refuses_is_named_and_not_printed(self):
        sheets = self.make(3, 44)
        saved = pages(sheets)
        saved[1][9] = b"stray text where the sheet has none"
        odd = self.write("odd.txt", b"".join(l + b"\r\n" for p in saved for l in p))
        out = self.path("out.pdf")
        r = tool("print", "-o", out, odd)
        self.assertEqual(r.returncode, 1)
        lines = r.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("vortel-data: %s page 2 row 10" % odd), lines)
        self.assertTrue(lines[0].endswith("; not printed"), lines)
        self.assertEqual(pdf_facts(out)["Pages"], "2")
        self.assertIn("page 2 of 2", poppler("pdftotext", out, "-"))


class Cards(SheetFiles):
    """The cards (--layout cards): four characters to a page."""

    def test_nine_characters_on_three_pages_each_in_its_own_card(self):
        sheets = self.make(9, 700, "--json", "own.jsonl")
        r = tool("sheets", sheets)
        self.assertEqual(r.returncode, 0, r.stderr)
        characters = [json.loads(line) for line in r.stdout.decode().splitlines()]
        with open(self.path("own.jsonl"), encoding="utf-8") as f:
            codes = [json.loads(line)["code"] for line in f]
        for paper, (width, height) in (("a4", A4), ("letter", LETTER)):
            with self.subTest(paper=paper):
                out = self.print_pdf("--layout", "cards", "--paper", paper,
                                     "--json", self.path("own.jsonl"), sheets)
                self.assertEqual(pdf_facts(out)["Pages"], "3")
                pages = words_on_pages(out)
                self.assertEqual(len(pages), 3)
                for n, (ch, code) in enumerate(zip(characters, codes)):
                    with self.subTest(card=n + 1):
                        # Across then down: the card's quarter of its page.
                        left = n % 2 == 0
                        top = n % 4 < 2
                        words = [w for w in pages[n // 4]
                                 if (w[2] <= width / 2) == left and (w[3] <= height / 2) == top]
                        text = " ".join(w[4] for w in words).replace("&apos;", "'")
                        self.assertIn(ch["name"], text)
                        self.assertIn(str(ch["age"]), [w[4] for w in words])
                        for c in ch["careers"]:
                            self.assertIn(c["name"], text)
                        # The best skill, and every code whole.
                        best = max(ch["skills"], key=lambda s: s["level"])
                        self.assertIn("%s %d" % (best["name"], best["level"]), text)
                        self.assertIn(code, "".join(w[4] for w in words))
                if shutil.which("qpdf") is None:
                    continue
                facts = json.loads(poppler("qpdf", "--json", out))
                self.assertEqual([o["title"] for o in facts["outlines"]],
                                 [ch["name"] for ch in characters])
                self.assertEqual([o["destpageposfrom1"] for o in facts["outlines"]],
                                 [1, 1, 1, 1, 2, 2, 2, 2, 3])
                # Each entry points at its own card's top left corner.
                corners = [(o["dest"][2], height - o["dest"][3]) for o in facts["outlines"]]
                for n, (x, y) in enumerate(corners):
                    self.assertEqual((x < width / 2, y < height / 2), (n % 2 == 0, n % 4 < 2))
                # The pages labelled with the sheet pages they hold.
                # (qpdf writes a text string as "u:" and its text.)
                labels = {r["index"]: r["label"].get("/P", "u:")[2:] + str(r["label"]["/St"])
                          for r in facts["pagelabels"]}
                self.assertEqual(labels, {0: "1-4", 1: "5-8", 2: "9"})

    def test_a_page_the_reader_refuses_is_named_and_not_printed(self):
        sheets = self.make(5, 44)
        saved = pages(sheets)
        saved[1][9] = b"stray text where the sheet has none"
        odd = self.write("odd.txt", b"".join(l + b"\r\n" for p in saved for l in p))
        out = self.path("out.pdf")
        r = tool("print", "--layout", "cards", "-o", out, odd, "2-5")
        self.assertEqual(r.returncode, 1)
        lines = r.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("vortel-data: %s page 2 row 10" % odd), lines)
        self.assertTrue(lines[0].endswith("; not printed"), lines)
        self.assertEqual(pdf_facts(out)["Pages"], "1")
        names = [saved_text(p)[3][:26].strip() for p in saved]
        text = poppler("pdftotext", out, "-")
        for n in (3, 4, 5):
            self.assertIn(names[n - 1], text)
        self.assertNotIn(names[0], text)


class Table(SheetFiles):

    def expected_row(self, obj, code):
        """The table's row for the character of a JSON line, by column."""
        a = obj["attributes"]
        row = {"name": obj["name"], "player": obj["player"], "gender": obj["gender"],
               "age": str(obj["age"]), "nationality": obj["nationality"],
               "home system": obj["homeSystem"], "home planet": obj["homePlanet"],
               "size": str(a["size"]["value"]),
               "strength": str(a["strength"]["normalG"]["value"]),
               "dexterity": str(a["dexterity"]["normalG"]["value"]),
               "coolness under fire": str(obj["derived"]["coolnessUnderFire"]),
               "languages": "; ".join(l["name"] for l in obj["languages"]),
               "code": code}
        for key in ("endurance", "determination", "intelligence", "eloquence", "education"):
            row[key] = str(a[key]["value"])
        careers = obj["careers"] + [{"name": "", "terms": ""}]
        for which, career in zip(("first", "second"), careers):
            row[which + " career"] = career["name"]
            row[which + " career terms"] = str(career["terms"])
        # Python's sort is stable: a tie keeps the order of the sheet.
        best = sorted(obj["skills"], key=lambda s: -s["level"])[:5]
        best += [{"name": "", "level": ""}] * (5 - len(best))
        for i, skill in enumerate(best, 1):
            row["skill %d" % i] = skill["name"]
            row["skill %d level" % i] = str(skill["level"])
        return row

    def test_rows_hold_what_the_json_of_the_same_file_says(self):
        self.make(25, 600, "--player", 'Jo "GM", Sr')
        sheets = self.make(15, 900, "--edition", "extended")
        # A name in code page 437 beyond ASCII.
        data = bytearray(read(sheets))
        name = b"Jos\x82 Ma\xa4a"
        at = data.index(pages(sheets)[0][3])
        data[at:at + len(name)] = name
        sheets = self.write("sheets.txt", bytes(data))
        back = tool("sheets", "--json", sheets)
        self.assertEqual(back.returncode, 0, back.stderr)
        objects = [json.loads(line) for line in back.stdout.decode("utf-8").splitlines()]
        self.assertEqual(len(objects), 40)
        self.assertTrue(objects[0]["name"].startswith("Jos\u00e9 Ma\u00f1a"))
        # The lines of the pages' own characters, with codes of their own.
        coded = [dict(obj, code="C-%d \u00c5" % n if n % 3 else None)
                 for n, obj in enumerate(objects)]
        codes = self.write("codes.jsonl", "".join(json.dumps(o, ensure_ascii=False) + "\n"
                                                  for o in coded).encode("utf-8"))
        for args, coded in ((["--csv", "--json", codes, sheets], True),
                            (["--json", codes, "--csv", sheets], True),
                            (["--csv", sheets], False)):
            with self.subTest(args=args):
                r = tool("sheets", *args)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                raw = r.stdout
                self.assertTrue(raw.endswith(b"\r\n"))
                self.assertEqual(raw.count(b"\r\n"), 41)
                self.assertNotIn(b"\n", raw.replace(b"\r\n", b""))
                self.assertIn(b',"Jo ""GM"", Sr",', raw)
                table = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
                header = table[0]
                self.assertEqual(len(set(header)), len(header))
                for n, (row, obj) in enumerate(zip(table[1:], objects)):
                    code = "C-%d \u00c5" % n if coded and n % 3 else ""
                    self.assertEqual(dict(zip(header, row)), self.expected_row(obj, code),
                                     "row %d" % (n + 1))
                self.assertEqual(len(table), 41)

    def test_faults_of_the_file_and_the_command_line(self):
        sheets = self.make(2, 3)
        saved = pages(sheets)
        saved[1][1] = b"not the title"
        odd = self.write("odd.txt", b"".join(l + b"\r\n" for p in saved for l in p))
        r = tool("sheets", "--csv", odd)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.count(b"\r\n"), 2)  # the header and page 1
        self.assertEqual(len(r.stderr.decode().splitlines()), 1)
        self.assertIn("page 2 row 2", r.stderr.decode())
        for args, status, message in (
                ([self.path("none.txt")], 1,
                 "cannot open %s: No such file or directory" % self.path("none.txt")),
                ([sheets, sheets], 2, "sheets: more than one sheet file"),
                (["--json"], 2, "sheets: option '--json' needs a value"),
                (["--summary", sheets], 2, "sheets: unknown option '--summary'")):
            with self.subTest(args=args):
                r = tool("sheets", "--csv", *args)
                self.assertEqual((r.returncode, r.stdout), (status, b""))
                self.assertEqual(r.stderr.decode(), "vortel-data: " + message + "\n")


def joined(page_list):
    return b"".join(line + b"\r\n" for page in page_list for line in page)


def csv_table(raw):
    """The rows of a CSV table as Python's csv module reads them, by column."""
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
    return [dict(zip(rows[0], row)) for row in rows[1:]]


class Pairing(SheetFiles):
    """A sheet file holding other pages before, between and after those of a
    JSON Lines file: each page takes the code of its own character's line."""

    def setUp(self):
        super().setUp()
        for count, seed, name, json_file in ((3, 1, "a.txt", None), (4, 50, "b.txt", "b.jsonl"),
                                             (3, 9, "c.txt", None)):
            extra = ["--json", json_file] if json_file else []
            r = self.run_batch("--batch", str(count), "--seed", str(seed), "-o", name, *extra)
            self.assertEqual(r.returncode, 0, r.stderr)
        a, b, c = (pages(self.path(n)) for n in ("a.txt", "b.txt", "c.txt"))
        with open(self.path("b.jsonl"), encoding="utf-8") as f:
            self.lines = [json.loads(line) for line in f]
        # Page by page: whose it is, and the code it must get.
        self.order = [(a[0], ""), (b[0], self.lines[0]["code"]), (a[1], ""),
                      (b[1], self.lines[1]["code"]), (b[2], self.lines[2]["code"]),
                      (c[0], ""), (a[2], ""), (b[3], self.lines[3]["code"]), (c[1], ""),
                      (c[2], "")]
        self.sheets = self.write("mixed.txt", joined(p for p, _ in self.order))
        self.names = [saved_text(p)[3][:26].strip() for p, _ in self.order]

    def warnings(self, done):
        return ["vortel-data: warning: %s page %d (%s): no line of %s is this character's; "
                "%s without a code" % (self.sheets, n, self.names[n - 1], self.path("b.jsonl"),
                                       done)
                for n, (_, code) in enumerate(self.order, 1) if not code]

    def test_the_table_gives_each_row_its_own_characters_code(self):
        r = tool("sheets", "--csv", "--json", self.path("b.jsonl"), self.sheets)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = csv_table(r.stdout)
        self.assertEqual([row["name"] for row in rows], self.names)
        self.assertEqual([row["code"] for row in rows], [code for _, code in self.order])
        self.assertEqual(r.stderr.decode().splitlines(), self.warnings("listed"))

    def test_each_printed_code_is_under_its_own_characters_sheet(self):
        out = self.path("out.pdf")
        for layout in ("page", "form"):
            with self.subTest(layout=layout):
                r = tool("print", "--layout", layout, "-o", out, "--json", self.path("b.jsonl"),
                         self.sheets)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr.decode().splitlines(), self.warnings("printed"))
                if layout == "form":
                    # Each form's text, its words run together, holds its own code.
                    texts = ["".join(w[4] for w in page) for page in words_on_pages(out)]
                    for text, (_p, code) in zip(texts, self.order):
                        if code:
                            self.assertIn(code, text)
                    self.assertEqual(sum(1 for t in texts for _, c in self.order if c and c in t),
                                     4)
                    continue
                printed = [shown(p) for p in pdf_pages(out)]
                self.assertEqual([code_joined(p, shown(saved_text(s)))
                                  for p, (s, _c) in zip(printed, self.order)],
                                 [(shown(saved_text(p)), code) for p, code in self.order])
        # A page list: the lines of the pages left out are no lines without a page.
        r = tool("print", "--layout", "page", "-o", out, "--json", self.path("b.jsonl"),
                 self.sheets, "4-5")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual([code_joined(shown(p), shown(saved_text(s)))
                          for p, (s, _c) in zip(pdf_pages(out), self.order[3:5])],
                         [(shown(saved_text(p)), code) for p, code in self.order[3:5]])

    def test_a_line_without_its_page_is_named(self):
        r = self.run_batch("--batch", "1", "--seed", "777", "-o", "other.txt",
                           "--json", "b.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("b.jsonl"), encoding="utf-8") as f:
            stray = json.loads(f.read().splitlines()[4])
        for args in (["sheets", "--csv"], ["print", "-o", self.path("out.pdf")]):
            with self.subTest(command=args[0]):
                r = tool(*args, "--json", self.path("b.jsonl"), self.sheets)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode().splitlines()[-1],
                                 "vortel-data: %s line 5 (%s): no page of %s is this "
                                 "character's" % (self.path("b.jsonl"), stray["name"],
                                                  self.sheets))
                self.assertEqual(len(r.stderr.decode().splitlines()), 7)
        # Every page is still listed, each with its own code.
        self.assertEqual([row["code"] for row in csv_table(
            tool("sheets", "--csv", "--json", self.path("b.jsonl"), self.sheets).stdout)],
            [code for _, code in self.order])


    def test_crlf_lines_and_one_blank_line_at_the_end_are_read_as_verify_reads_them(self):
        with open(self.path("b.jsonl"), "rb") as f:
            lines = f.read().splitlines()
        codes = [code for _, code in self.order]
        for what, text, status in (
                ("a blank line", b"\n".join(lines) + b"\n\n", 0),
                ("CR LF", b"\r\n".join(lines) + b"\r\n", 0),
                ("CR LF and a blank line", b"\r\n".join(lines) + b"\r\n\r\n", 0),
                ("two blank lines", b"\n".join(lines) + b"\n\n\n", 1)):
            json_file = self.write("t.jsonl", text)
            for args in (["sheets", "--csv"], ["print", "-o", self.path("out.pdf")]):
                with self.subTest(lines=what, command=args[0]):
                    r = tool(*args, "--json", json_file, self.sheets)
                    self.assertEqual(r.returncode, status, r.stderr)
                    if status:
                        self.assertEqual(r.stderr.decode(), "vortel-data: %s line 5: not a "
                                                            "JSON object\n" % json_file)
                    elif args[0] == "sheets":
                        self.assertEqual([row["code"] for row in csv_table(r.stdout)], codes)


class TornFiles(SheetFiles):
    """A page torn in the middle of a file costs that page alone, and a file
    whose line ends were made LF alone is read with one warning."""

    def setUp(self):
        super().setUp()
        self.sheets = self.make(12, 300)
        self.saved = pages(self.sheets)
        self.names = [saved_text(p)[3][:26].strip() for p in self.saved]

    def outputs(self, path):
        """What sheets --csv, --json, --stats and print make of a file."""
        out = {}
        for what, args in (("csv", ["sheets", "--csv"]), ("json", ["sheets", "--json"]),
                           ("stats", ["sheets", "--stats"]),
                           ("print", ["print", "--layout", "page", "-o", self.path("out.pdf")]),
                           ("form", ["print", "-o", self.path("form.pdf")])):
            r = tool(*args, path)
            out[what] = (r.returncode, r.stdout, r.stderr.decode().splitlines())
        return out

    def test_a_torn_page_is_named_and_every_whole_page_kept(self):
        data = read(self.sheets).split(b"\r\n")
        del data[99]  # line 100: page 2's row 34
        torn = self.write("torn.txt", b"\r\n".join(data))
        kept = [1] + list(range(3, 13))
        message = "vortel-data: %s page 2 (lines 67-131) has 65 rows, not 66" % torn
        out = self.outputs(torn)
        for what, (status, _, errors) in out.items():
            with self.subTest(output=what):
                self.assertEqual((status, errors), (1, [message]))
        self.assertEqual([row["name"] for row in csv_table(out["csv"][1])],
                         [self.names[k - 1] for k in kept])
        self.assertEqual([json.loads(l)["name"] for l in out["json"][1].splitlines()],
                         [self.names[k - 1] for k in kept])
        self.assertTrue(out["stats"][1].startswith(b"Characters: 11\n"))
        self.assertEqual([shown(p) for p in pdf_pages(self.path("out.pdf"))],
                         [shown(saved_text(self.saved[k - 1])) for k in kept])
        self.assertEqual(pdf_facts(self.path("form.pdf"))["Pages"], "11")

    def test_line_feeds_alone_are_read_with_one_warning(self):
        lf = self.write("lf.txt", read(self.sheets).replace(b"\r\n", b"\n"))
        warning = ("vortel-data: warning: %s: its lines end in LF alone, not CR LF as vortelgen "
                   "writes them; read all the same" % lf)
        out = self.outputs(lf)
        for what, (status, _, errors) in out.items():
            with self.subTest(output=what):
                self.assertEqual((status, errors), (0, [warning]))
        self.assertEqual([row["name"] for row in csv_table(out["csv"][1])], self.names)
        self.assertEqual(out["json"][1], tool("sheets", "--json", self.sheets).stdout)
        self.assertTrue(out["stats"][1].startswith(b"Characters: 12\n"))
        self.assertEqual(len(pdf_pages(self.path("out.pdf"))), 12)


class TableAndStats(SheetFiles):

    def test_text_cells_that_would_be_formulas_begin_with_an_apostrophe(self):
        sheets = self.make(2, 21, "--player", '=HYPERLINK("http://x")')
        saved = pages(sheets)
        # Names and a skill of the first page that a spreadsheet would take
        # for formulas; the skill keeps its place, right-aligned.
        saved[0][3] = b"=2+3".ljust(40) + saved[0][3][40:]
        skill = saved[0][20][:26].strip()
        saved[0][20] = (b"@" + skill).rjust(26) + saved[0][20][26:]
        odd = self.write("odd.txt", joined(saved))
        r = tool("sheets", "--csv", odd)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        rows = csv_table(r.stdout)
        self.assertEqual(rows[0]["name"], "'=2+3")
        self.assertEqual({row["player"] for row in rows}, {"'=HYPERLINK(\"http://x\")"})
        self.assertIn("'@" + skill.decode(), [rows[0]["skill %d" % i] for i in range(1, 6)])
        for row in rows:
            for column in ("age", "size", "strength", "coolness under fire", "skill 1 level",
                           "first career terms"):
                self.assertRegex(row[column], r"^-?\d+$", column)

    def test_stats_are_utf8_and_need_a_file(self):
        sheets = self.make(3, 61)
        saved = pages(sheets)
        row = saved[0][3]
        saved[0][3] = row[:40] + b"Nationality: Fr\x82eland"  # code page 437: \u00e9
        odd = self.write("odd.txt", joined(saved))
        r = tool("sheets", "--stats", odd)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertIn("  Fr\u00e9eland ", r.stdout.decode("utf-8"))
        for option in ("--stats", "--json", "--summary"):
            with self.subTest(option=option):
                r = tool("sheets", option)
                self.assertEqual((r.returncode, r.stdout), (2, b""))
                self.assertEqual(r.stderr.decode(), "vortel-data: sheets: no sheet file named\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
