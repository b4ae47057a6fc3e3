#!/usr/bin/env python3
"""Batch throughput and peak memory of vortelgen --batch.

    bench/batch_bench.py [build folder] [results folder]

For N = 1,000, 10,000, 100,000 and 1,000,000 characters, text alone,
text with JSON Lines, and text in parties of 5 with their tables on
standard output (--party 5), the real binary runs on one core (taskset -c, core
BENCH_CORE, 0 by default) in a fresh folder holding the game data, under
/usr/bin/time -v: characters per second of CPU time (user + system, the
time of the one core) and of wall time, and the peak resident memory.
Each is run BENCH_REPEAT times (3); the best and the median are shown, as
the speed of a shared machine can swing by a third from one minute to the
next.  With BENCH_BASELINE=<another vortelgen-fast> (an older build, say)
that program runs too, turn about with this one, and the table gains the
ratio of the two best CPU times: the fairest comparison on a busy machine;
BENCH_BASELINE_DATA names the game data that program reads, when it is not
the build's own (an older build may not read newer files).
Then, in one process, the batch's code beside the interactive run driven
through the scripted backend on the same characters (scripted-bench): the
ratio.  Set BENCH_MAX to stop at a smaller N.
"""

import os
import re
import shutil
import statistics
import subprocess
import tempfile

from bench_io import folders, write

CORE = os.environ.get("BENCH_CORE", "0")
PARTY = 5  # the party size of the "party" rows


def timed(argv, cwd):
    r = subprocess.run(["/usr/bin/time", "-v", "taskset", "-c", CORE, *argv], cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=True)
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", r.stderr)
    hours = int(wall.group(1) or 0)
    seconds = hours * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    user = float(re.search(r"User time \(seconds\): ([\d.]+)", r.stderr).group(1))
    system = float(re.search(r"System time \(seconds\): ([\d.]+)", r.stderr).group(1))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr).group(1))
    return {"wall": seconds, "cpu": user + system, "user": user, "system": system, "rss": rss}


def run_batch(program, gamedata, n, mode):
    work = tempfile.mkdtemp(prefix="vortel-bench-")
    try:
        for name in os.listdir(gamedata):
            shutil.copy(os.path.join(gamedata, name), work)
        argv = [program, "--batch", str(n), "--seed", "1"]
        if mode == "json":
            argv += ["--json", "chars.jsonl"]
        if mode == "party":
            argv += ["--party", str(PARTY)]
        return timed(argv, work)
    finally:
        shutil.rmtree(work)


def summary(n, runs):
    cpu = [r["cpu"] for r in runs]
    best = min(cpu)
    return {"runs": runs, "best_cpu": best, "median_cpu": statistics.median(cpu),
            "best_wall": min(r["wall"] for r in runs),
            "per_second_cpu": n / best if best else None,
            "peak_kib": max(r["rss"] for r in runs)}


def main():
    build, out = folders()
    program = os.path.join(build, "vortelgen-fast")
    gamedata = os.path.join(build, "gamedata")
    most = int(os.environ.get("BENCH_MAX", "1000000"))
    repeat = max(1, int(os.environ.get("BENCH_REPEAT", "3")))
    baseline = os.environ.get("BENCH_BASELINE")
    baseline_data = os.environ.get("BENCH_BASELINE_DATA", gamedata)
    rows = []
    for n in (1000, 10000, 100000, 1000000):
        if n > most:
            break
        for mode in ("text", "json", "party"):
            mine, theirs = [], []
            for _ in range(repeat):
                mine.append(run_batch(program, gamedata, n, mode))
                if baseline:
                    theirs.append(run_batch(baseline, baseline_data, n, mode))
            row = {"n": n, "mode": mode, **summary(n, mine)}
            if baseline:
                row["baseline"] = summary(n, theirs)
                base = row["baseline"]["best_cpu"]
                row["ratio"] = row["best_cpu"] / base if base and row["best_cpu"] else None
            rows.append(row)
    scripted = subprocess.run(["taskset", "-c", CORE, os.path.join(build, "bench", "scripted-bench"),
                               gamedata, "3000"], capture_output=True, text=True, check=True)
    head = "%9s %5s %8s %8s %8s %12s %9s" % ("N", "mode", "best s", "median s", "wall s",
                                             "chars/s CPU", "peak KiB")
    if baseline:
        head += " %10s %12s %9s %6s" % ("base s", "base chars/s", "base KiB", "ratio")
    lines = ["CPU seconds (user + system) on core %s, best and median of %d runs" % (CORE, repeat),
             head]
    def rate(per_second):
        # Below the timer's 10 ms there is no rate to tell.
        return "%.0f" % per_second if per_second else "-"

    for r in rows:
        line = "%9d %5s %8.2f %8.2f %8.2f %12s %9d" % (
            r["n"], r["mode"], r["best_cpu"], r["median_cpu"], r["best_wall"],
            rate(r["per_second_cpu"]), r["peak_kib"])
        if baseline:
            b = r["baseline"]
            ratio = "%.2f" % r["ratio"] if r["ratio"] is not None else "-"
            line += " %10.2f %12s %9d %6s" % (b["best_cpu"], rate(b["per_second_cpu"]),
                                              b["peak_kib"], ratio)
        lines.append(line)
    if baseline:
        lines.append("baseline: " + baseline + " on " + baseline_data)
    lines.append("")
    lines.append("in one process, 3000 characters: " + scripted.stdout.strip())
    write(out, "batch", "\n".join(lines) + "\n",
          {"core": CORE, "repeat": repeat, "baseline": baseline, "rows": rows,
           "scripted": scripted.stdout.strip()})


if __name__ == "__main__":
    main()
