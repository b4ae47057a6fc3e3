#!/usr/bin/env python3
"""Lengths of character codes.

    bench/code_lengths.py [build folder] [results folder]

The median and the longest code, in characters, over 1,000 batch
characters of each edition (vortelgen-fast --batch 1000 --seed 1 --json),
and over seeded interactive runs on the real binary in tmux (seeds 1 to
BENCH_RUNS, 10 by default), answered as the end-to-end tests answer them
(tests/e2e/harness.py: the first choice of every menu, "Kim" for a name).
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import bench_io  # noqa: E402


def codes_of(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line)["code"] for line in f]


def batch_codes(program, gamedata, edition):
    work = tempfile.mkdtemp(prefix="vortel-codes-")
    try:
        subprocess.run([program, "--data", gamedata, "--batch", "1000", "--seed", "1",
                        "--edition", edition, "--json", "c.jsonl"], cwd=work, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return codes_of(os.path.join(work, "c.jsonl"))
    finally:
        shutil.rmtree(work)


def interactive_codes(runs):
    import harness  # tests/e2e: tmux runs of the real binary
    codes = []
    for seed in range(1, runs + 1):
        with harness.Run(args=["--seed", str(seed), "--json", "c.jsonl"], rows=25) as r:
            r.answer_until(None)
            if r.wait_exit() != 0:
                raise RuntimeError("run of seed %d failed: %s" % (seed, r.stderr()))
            codes += codes_of(os.path.join(r.cwd, "c.jsonl"))
    return codes


def main():
    build, out = bench_io.folders()
    os.environ["VORTEL_BUILD_DIR"] = build
    program = os.path.join(build, "vortelgen-fast")
    gamedata = os.path.join(build, "gamedata")
    runs = int(os.environ.get("BENCH_RUNS", "10"))
    sets = [("batch, rulebook, 1000", batch_codes(program, gamedata, "rulebook")),
            ("batch, extended, 1000", batch_codes(program, gamedata, "extended")),
            ("seeded interactive runs, %d" % runs, interactive_codes(runs))]
    lines = ["%-28s %8s %8s %8s" % ("codes", "median", "longest", "shortest")]
    figures = {}
    for name, codes in sets:
        lengths = [len(c) for c in codes]
        figures[name] = {"median": statistics.median(lengths), "longest": max(lengths),
                         "shortest": min(lengths), "count": len(lengths)}
        lines.append("%-28s %8g %8d %8d" % (name, statistics.median(lengths), max(lengths),
                                           min(lengths)))
    bench_io.write(out, "codes", "\n".join(lines) + "\n", figures)


if __name__ == "__main__":
    main()
