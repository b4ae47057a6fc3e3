#!/usr/bin/env python3
"""The table's dice: the length of a character code whose seed came from a
table's phrase beside one of the same dice and answers given with --seed,
and the CPU time of `vortel-data verify --table` for a table of players and
for 10,000 characters.

    bench/table_bench.py [build folder] [results folder]

For each of BENCH_PLAYERS players (6 by default) one run of the real binary
in tmux with `--table PHRASE --player NAME` (tests/e2e/tables.py: every
question answered with its first choice, the name field left as the table
filled it) and one with `--seed S` of the seed that phrase and name give,
answered alike, the player's name typed into its field: the same dice and
the same answers, so that the two codes differ only in what a table's code
records (the player's name and the phrase's mark, a name typed in its field
no longer).  The table's characters, one file a player, are then verified
with --table and --players; 10,000 batch characters (`vortelgen-fast
--batch 10000 --seed 1 --json`) are verified with and without --table.  The
batch cannot make a table's characters (--table makes one character), so
that every one of these is "not fair" (dice not from a table): the figure
is what the check costs beside verify's own work, not a fair table's.
BENCH_REPEAT (3) sets how many times each verify runs (the best CPU time,
user + system, on core BENCH_CORE, counts); BENCH_BASELINE_TOOL=/path/to/an/
older/vortel-data runs that verify on the same files too.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import bench_io  # noqa: E402
from verify_bench import best  # noqa: E402

PHRASE = "the table bench, first evening"
NAMES = ["Pat", "Sam Ng", "Kim", "Lee", "Mary Ann", "Jo", "Ola", "Ravi", "Tess", "Uma"]


def seeded_run(seed, player):
    """A --seed run answered as tables.table_run answers, the player's name
    typed; its JSON line."""
    import harness
    import screens
    with harness.Run(["--seed", str(seed), "--json", "c.jsonl"]) as run:
        screens.to_player_name(run)
        run.type(player)
        run.keys("Enter")
        screens.finish_run(unittest.TestCase(), run)
        with open(os.path.join(run.cwd, "c.jsonl"), encoding="utf-8") as f:
            return f.read()


def same_character(a, b):
    """Whether two JSON lines hold the same character: every field but the
    run's own (its seed's origin, its code)."""
    skip = {"code", "table", "seed"}
    x, y = json.loads(a), json.loads(b)
    return {k: v for k, v in x.items() if k not in skip} == \
        {k: v for k, v in y.items() if k not in skip}


def main():
    build, out = bench_io.folders()
    os.environ["VORTEL_BUILD_DIR"] = build
    import tables
    count = int(os.environ.get("BENCH_PLAYERS", "6"))
    repeat = int(os.environ.get("BENCH_REPEAT", "3"))
    players = NAMES[:count]
    tools = [("verify", os.path.join(build, "tools", "vortel-data"))]
    if os.environ.get("BENCH_BASELINE_TOOL"):
        tools.append(("baseline verify", os.environ["BENCH_BASELINE_TOOL"]))
    work = tempfile.mkdtemp(prefix="vortel-table-bench-")
    gamedata = os.path.join(work, "gamedata")
    shutil.copytree(os.path.join(build, "gamedata"), gamedata)
    figures = {"codes": [], "verify": []}
    lines = ["The code of a table's character beside a --seed run of the same dice and "
             "answers", "",
             "%-10s %20s %8s %8s %6s  %s" % ("player", "seed", "table", "--seed", "more",
                                               "same character")]
    try:
        files = []
        for i, player in enumerate(players):
            table = tables.table_run(unittest.TestCase(), PHRASE, player)[0]
            seed = tables.table_seed(PHRASE, player)
            seeded = seeded_run(seed, player)
            a, b = json.loads(table)["code"], json.loads(seeded)["code"]
            same = same_character(table, seeded)
            figures["codes"].append({"player": player, "seed": seed, "table": len(a),
                                     "seeded": len(b), "sameCharacter": same})
            lines.append("%-10s %20d %8d %8d %+6d  %s" % (player, seed, len(a), len(b),
                                                          len(a) - len(b),
                                                          "yes" if same else "NO"))
            name = os.path.join(work, "p%d.jsonl" % i)
            with open(name, "w", encoding="utf-8") as f:
                f.write(table)
            files.append(name)
        more = [c["table"] - c["seeded"] for c in figures["codes"]]
        lines += ["", "median difference %+g characters" % statistics.median(more), ""]

        subprocess.run([os.path.join(build, "vortelgen-fast"), "--data", gamedata, "--batch",
                        "10000", "--seed", "1", "--json", "c.jsonl"], cwd=work, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        runs = [
            ("%d players, one file each, --table --players" % count, (0,),
             ["--table", PHRASE, "--players", ",".join(players), *files]),
            ("10,000 batch characters, plain", (0,), ["c.jsonl"]),
            ("10,000 batch characters, --table (none fair)", (1,),
             ["--table", PHRASE, "c.jsonl"]),
        ]
        lines.append("vortel-data verify (best CPU of %d, one core)" % repeat)
        lines.append("")
        head = "%-48s" % "files"
        for label, _ in tools:
            head += "  %16s" % (label + " s")
        lines.append(head)
        for what, statuses, args in runs:
            row = {"files": what}
            line = "%-48s" % what
            for label, tool in tools:
                # verify --table of characters that are not fair ends in status 1.
                t = best([tool, "verify", "--data", gamedata, *args], work, repeat,
                         statuses=statuses)
                row[label] = t
                line += "  %16.3f" % t
            figures["verify"].append(row)
            lines.append(line)
    finally:
        shutil.rmtree(work, True)
    bench_io.write(out, "table", "\n".join(lines) + "\n", figures)


if __name__ == "__main__":
    main()
