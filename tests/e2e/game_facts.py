"""The facts of the setting and of the data files, read from the program's
own header (app/core/game_facts.h) so the tests hold no second copy of them:
record sizes and offsets, table sizes, list columns, the setting year, the
regions and the gravity classes; and readers of the data files built on
them, independent of the program's own code, with ways of spoiling them."""

import os
import random
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "..", "..", "app", "core", "game_facts.h")


def _read_header():
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    numbers = {name: int(value) for name, value in re.findall(
        r"inline constexpr [\w:]+ (\w+) = (\d+);", text)}
    columns = {name: (int(first), int(width)) for name, first, width in re.findall(
        r"inline constexpr Column (\w+)\{(\d+), (\d+)\};", text)}
    regions_block = text[text.index("REGIONS[] = {"):]
    regions_block = regions_block[:regions_block.index("};")]
    regions = dict(re.findall(r'\{"(...)", "([^"]+)"\}', regions_block))
    bands_block = text[text.index("GRAVITYBANDS[5] = {"):]
    bands_block = bands_block[:bands_block.index("};")]
    bands = {}
    for k, (name, low, high) in enumerate(re.findall(
            r'\{"([^"]*)", (\d+), (\w+)\}', bands_block)):
        if k:
            high = numbers[high] if high in numbers else int(high)
            bands[k] = (name, int(low), high)
    return numbers, columns, regions, bands


_NUMBERS, COLUMNS, REGIONS, _BANDS = _read_header()
globals().update(_NUMBERS)
# Gravity class k: (name, lowest, highest) in g.
GRAVITY_BANDS = {k: (name, int(low) / 100, high / 100)
                 for k, (name, low, high) in _BANDS.items()}


def column(line, name):
    """The text of a list column, as far as the line reaches."""
    first, width = COLUMNS[name]
    return line[first - 1:first - 1 + width]


# ---- the record files ----

def read_records(path, size, count):
    with open(path, "rb") as f:
        data = f.read()
    return [data[i * size:(i + 1) * size] for i in range(count)]


def pstring(raw):
    return raw[1:1 + raw[0]].decode("cp437")


def _names(path, size, count, offset):
    names = [pstring(r[offset:offset + 27]) for r in read_records(path, size, count)]
    return names[:names.index("")] if "" in names else names


def skill_names(path):
    return _names(path, SKILLRECSIZE, MAXSKILLS, SKILL_NAME)


def language_names(path):
    return _names(path, LANGRECSIZE, MAXLANGS, LANG_NAME)


def career_record(path, index):
    return read_records(path, CAREERRECSIZE, MAXCAREERS)[index - 1]


def career_name(path, index):
    return pstring(career_record(path, index)[CAREER_NAME:CAREER_NAME + 27])


def career_lang_info(path, index):
    rec = career_record(path, index)
    return pstring(rec[CAREER_LANGINFO:CAREER_LANGINFO + 81])


def patch_record(path, size, record, offset, data):
    """Overwrites bytes of record `record` (from 1) at `offset` within it."""
    with open(path, "r+b") as f:
        f.seek((record - 1) * size + offset)
        f.write(data)


def write_garbage(path, seed):
    """Replaces a list file by printable bytes that a seeded random stream
    chose, with one CR LF after the first 80: a heading and one data line
    that is no record of the list.  Returns that line as the generator reads
    it (its first 255 characters)."""
    rnd = random.Random(seed)
    heading = "".join(chr(rnd.randrange(32, 127)) for _ in range(80))
    line = "".join(chr(rnd.randrange(32, 127)) for _ in range(300))
    with open(path, "wb") as f:
        f.write((heading + "\r\n" + line).encode("ascii"))
    return line[:255]


def _not_whole_number(text):
    return re.fullmatch(r" *[+-]?\d+", text) is None


def garbage_colony_refusal(line):
    """The generator's line for a garbage colony list (write_garbage) whose
    first fault is its year, as the seeds the tests use give."""
    year = column(line, "COLONY_FOUNDED")
    assert _not_whole_number(year), "this seed's year reads as a number: take another"
    return 'CLNYLIST.DAT line 2: year founded "%s" is not a year (a whole number above 0)' % year


def garbage_nation_refusal(line):
    """The generator's line for a garbage nations list (write_garbage)."""
    region = column(line, "NATION_REGION")
    assert region not in REGIONS, "this seed's region is a code: take another"
    return 'EARTHNAT.DAT line 2: region code "%s" is not in the region table' % region
