"""vortel-data export on characters the batch made: Markdown rendered by
cmark-gfm with its tables intact, the form as HTML read by Python's
html.parser, journal entries against the schema of their documented shape;
one file a character in a folder, standard output for one, refused lines."""

import html.parser
import json
import os
import re
import shutil
import subprocess
import unittest

import jsonschema

import harness
import test_sheet_tools as sheet_tools
from test_batch import InDataFolder

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def tool(*args):
    return sheet_tools.tool(*args)


def cells(ch):
    """Every value of a character's line, each as a cell of the exports'
    tables holds it."""
    bonus = lambda a: "%d/+%d" % (a["value"], a["value"] // 4)
    a, d = ch["attributes"], ch["derived"]
    v = [ch["name"], ch["player"], ch["gender"], str(ch["age"]), str(ch["birthYear"]),
         "%d-%d-%d" % (ch["date"]["month"], ch["date"]["day"], ch["date"]["year"]),
         ch["appearance"], ch["eyesight"], ch["hearing"], ch["body"],
         "%d kg" % d["massKg"], "%d kg" % d["encumbranceKg"], "%d m" % d["throwM"],
         "%.1f DPV" % d["strikeDamage"], ch["homeSystem"], ch["homePlanet"],
         "%.2fg %s" % (ch["gravity"]["g"], ch["gravity"]["class"]),
         ch["homeworldCategory"], ch["colonySize"], ch["nationality"],
         str(d["consciousness"]), str(d["lifeLevel"]), str(d["coolnessUnderFire"])]
    for attr in ("strength", "dexterity"):
        v += [bonus(a[attr][g]) for g in ("zeroG", "lowG", "normalG", "highG")]
    v += [bonus(a[k]) for k in ("size", "endurance", "determination", "intelligence",
                                "eloquence", "education")]
    for c in ch["careers"]:
        v += [c["name"], str(c["terms"]), "%d yrs" % c["years"]]
    for s in ch["skills"]:
        v += [s["name"], str(s["level"])]
    v += [l["name"] for l in ch["languages"]]
    return [x for x in v if x]


class Document(html.parser.HTMLParser):
    """What an HTML document holds: its tables' cells, the text of each
    element, the tags met and every attribute's value."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.tables, self.cells, self.texts, self.tags, self.attributes = 0, [], [], [], []
        self.codes, self.styles = [], []
        self._cell = self._text = None
        self._in = []
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.attributes += [v or "" for _, v in attrs]
        self._in.append(tag)
        if tag == "table":
            self.tables += 1
        if tag in ("td", "th"):
            self._cell = ""
        self._text = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self.cells.append(self._cell.strip())
            self._cell = None
        if self._text is not None and self._text.strip():
            self.texts.append(self._text.strip())
        self._text = None
        if self._in and self._in[-1] == tag:
            self._in.pop()

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._text is not None:
            self._text += data
        if self._in and self._in[-1] == "code":
            self.codes.append(data)
        if self._in and self._in[-1] == "style":
            self.styles.append(data)


class Export(InDataFolder):

    def make(self, count, seed):
        r = self.run_batch("--batch", str(count), "--seed", str(seed), "--json", "c.jsonl")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("c.jsonl"), encoding="utf-8") as f:
            return self.path("c.jsonl"), [json.loads(line) for line in f]

    def export(self, *args):
        r = tool("export", *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, b"")
        return r.stdout

    def files(self, folder):
        out = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                out[name] = f.read()
        return out

    def by_name(self, characters, files, extension):
        """Each character with its file, found by its name."""
        self.assertEqual(len(files), len(characters))
        for ch in characters:
            name = re.sub(r"[^0-9A-Za-z\u0080-\uffff]+", "-", ch["name"]).strip("-")
            self.assertIn(name + extension, files)
            yield ch, files[name + extension]

    def test_markdown_renders_to_tables_holding_every_value(self):
        jsonl, characters = self.make(12, 4100)
        self.export("--as", "markdown", "-o", self.path("md"), jsonl)
        for ch, text in self.by_name(characters, self.files(self.path("md")), ".md"):
            with self.subTest(name=ch["name"]):
                self.assertTrue(text.startswith("# "))
                r = subprocess.run(["cmark-gfm", "-e", "table"], input=text.encode(),
                                   capture_output=True, timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                doc = Document(r.stdout.decode())
                # Personal, looks, body, homeworld, strength and dexterity,
                # attributes, condition, careers, skills, languages.
                self.assertEqual(doc.tables, 10)
                self.assertNotIn("|", "".join(doc.cells))
                for value in cells(ch):
                    self.assertIn(value, doc.cells)
                self.assertEqual(doc.codes, [ch["code"]])

    def test_html_is_the_form_alone_in_one_file_with_every_value(self):
        jsonl, characters = self.make(12, 4200)
        self.export("--as", "html", "--paper", "letter", "-o", self.path("html"), jsonl)
        for ch, text in self.by_name(characters, self.files(self.path("html")), ".html"):
            with self.subTest(name=ch["name"]):
                self.assertNotRegex(text, r"(?i)https?:")
                doc = Document(text)
                for tag in ("script", "link", "img", "iframe", "object"):
                    self.assertNotIn(tag, doc.tags)
                self.assertFalse([a for a in doc.attributes if "url(" in a or "//" in a])
                self.assertNotIn("url(", "".join(doc.styles))
                self.assertIn("@page { size: 612.00pt 792.00pt; margin: 0; }", doc.styles[0])
                joined = " ".join(doc.texts)
                for value in sheet_tools.Form.values(ch):
                    self.assertIn(value, joined)
                self.assertIn("page 1 of 1", doc.texts)
                self.assertIn(ch["code"], doc.texts)
                self.assertIn("svg", doc.tags)
                self.assertIn("path", doc.tags)

    def test_journal_entries_follow_the_documented_shape(self):
        jsonl, characters = self.make(5, 4300)
        with open(os.path.join(FIXTURES, "foundry-journal-entry.schema.json")) as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        validator = jsonschema.Draft202012Validator(schema)
        self.export("--as", "foundry", "-o", self.path("vtt"), jsonl)
        for ch, text in self.by_name(characters, self.files(self.path("vtt")), ".json"):
            with self.subTest(name=ch["name"]):
                entry = json.loads(text)
                validator.validate(entry)
                self.assertEqual(entry["name"], ch["name"])
                page = entry["pages"][0]
                self.assertEqual((page["type"], page["text"]["format"]), ("text", 1))
                doc = Document(page["text"]["content"])
                self.assertEqual(doc.tables, 10)
                for value in cells(ch):
                    self.assertIn(value, doc.cells)
                self.assertEqual(doc.codes, [ch["code"]])
        # The schema refuses what an import would not take.
        bad = json.loads(text)
        bad["pages"][0]["text"]["format"] = 2
        self.assertFalse(validator.is_valid(bad))

    def test_one_character_goes_to_standard_output_as_its_file_in_a_folder(self):
        jsonl, characters = self.make(4, 4400)
        for form, extension in (("markdown", ".md"), ("html", ".html"), ("foundry", ".json")):
            with self.subTest(format=form):
                folder = self.path(form)
                self.export("--as", form, "--paper", "a4", "-o", folder, jsonl)
                alone = self.export("--as", form, "--paper", "a4", jsonl, "3")
                third = [text for ch, text in self.by_name(characters, self.files(folder), extension)
                         if ch is characters[2]]
                self.assertEqual(alone.decode(), third[0])
                # -o naming a file takes one character's document whole.
                self.export("--as", form, "--paper", "a4", "-o", self.path("one" + extension),
                            jsonl, "3")
                with open(self.path("one" + extension), encoding="utf-8") as f:
                    self.assertEqual(f.read(), alone.decode())

    def test_code_page_437_letters_and_names_that_would_be_paths(self):
        jsonl, characters = self.make(3, 4500)
        lines = [dict(ch) for ch in characters]
        lines[0]["name"] = "Renée Núñez Straß"
        lines[1]["name"] = "../../etc/passwd"
        lines[2]["name"] = "Renée Núñez Straß"
        with open(self.path("odd.jsonl"), "w", encoding="utf-8") as f:
            for ch in lines:
                f.write(json.dumps(ch, ensure_ascii=False) + "\n")
        for form, extension in (("markdown", ".md"), ("html", ".html"), ("foundry", ".json")):
            with self.subTest(format=form):
                folder = self.path(form)
                self.export("--as", form, "-o", folder, self.path("odd.jsonl"))
                files = self.files(folder)
                self.assertEqual(sorted(files), sorted(
                    ["Renée-Núñez-Straß" + extension, "Renée-Núñez-Straß-2" + extension,
                     "etc-passwd" + extension]))
                for name in ("Renée-Núñez-Straß", "Renée-Núñez-Straß-2"):
                    text = files[name + extension]
                    if form == "foundry":
                        text = json.loads(text)["pages"][0]["text"]["content"]
                    self.assertIn("Renée Núñez Straß", Document(text).texts
                                  if form != "markdown" else text)
                self.assertEqual(os.listdir(self.dir).count("passwd"), 0)

    def test_refused_lines_are_named_and_left_out(self):
        jsonl, characters = self.make(2, 4600)
        good = json.dumps(characters[0])
        long_name = dict(characters[1], name="A" * 27)
        no_age = {k: v for k, v in characters[1].items() if k != "age"}
        foreign = dict(characters[1], homePlanet="Haneul \u540d")
        with open(self.path("mixed.jsonl"), "w", encoding="utf-8") as f:
            f.write("\n".join([good, "not json", json.dumps(long_name), json.dumps(no_age),
                               json.dumps(foreign), json.dumps(characters[1])]) + "\n")
        r = tool("export", "--as", "markdown", "-o", self.path("out"), self.path("mixed.jsonl"))
        self.assertEqual(r.returncode, 1)
        name = self.path("mixed.jsonl")
        errors = r.stderr.decode().splitlines()
        self.assertEqual(len(errors), 4, errors)
        for number, why in ((2, "not a JSON object"), (3, '"name" does not fit a sheet'),
                            (4, 'no field "age"'), (5, '"homePlanet"')):
            self.assertTrue(any(e.startswith("vortel-data: %s line %d: %s" % (name, number, why))
                                and e.endswith("; not exported") for e in errors), errors)
        self.assertEqual(len(os.listdir(self.path("out"))), 2)

    def test_refused_command_lines_write_nothing(self):
        jsonl, _ = self.make(3, 4700)
        cases = [
            ((jsonl,), 2, "name the format with --as"),
            (("--as", "pdf", jsonl), 2, "unknown format 'pdf'"),
            (("--as", "html", "--paper", "nonesuch", jsonl), 2, "unknown paper 'nonesuch'"),
            (("--as", "markdown", jsonl), 2, "3 characters to export: name a folder"),
            (("--as", "markdown", jsonl, "x-y"), 2, "is no list of lines"),
            (("--as", "markdown", jsonl, "9"), 1, "has 3 lines: there is no line 9"),
            (("--as", "markdown", "-o", jsonl, jsonl, "1"), 2, "written over"),
            (("--as", "markdown", self.path("none.jsonl")), 1, "cannot open"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                r = tool("export", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stdout, b"")
                self.assertIn(message, r.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.dir)).count("c.jsonl"), 1)


if __name__ == "__main__":
    unittest.main()
