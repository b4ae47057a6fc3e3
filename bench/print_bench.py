#!/usr/bin/env python3
"""vortel-data print and sheets --csv on batch-made sheet files of N
characters: the PDF's size (whole and per page), the time and the peak
memory of each, and the table's size per row; then sheets --csv --json, each
page paired with its character's line of the batch's JSON Lines file.

    bench/print_bench.py [build folder] [results folder]

BENCH_SIZES (default "1,10,100,1000,10000") sets the numbers of characters;
BENCH_REPEAT (3) how many times the pairing is run (the best CPU time
counts). BENCH_BASELINE_TOOL=/path/to/an/older/vortel-data pairs with that
program too, turn about with this one.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def measured(args, out=None):
    """Runs `args` (standard output to the file `out`) under /usr/bin/time;
    the wall time in seconds, the CPU time in seconds and the peak resident
    memory in KiB.  The memory is the program's own: a child of this
    process would start with the pages of the Python that forked it."""
    with tempfile.NamedTemporaryFile("r", prefix="vortel-time-") as report, \
            open(out or os.devnull, "wb") as sink:
        p = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%e %U %S %M", *args],
                           stdout=sink, stderr=subprocess.PIPE)
        wall, user, system, rss = report.read().split()[-4:]
    if p.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(args), p.stderr.decode(errors="replace")))
    return float(wall), float(user) + float(system), int(rss)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    results = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "results"))
    sizes = [int(n) for n in os.environ.get("BENCH_SIZES", "1,10,100,1000,10000").split(",")]
    repeat = int(os.environ.get("BENCH_REPEAT", "3"))
    tool = os.path.join(build, "tools", "vortel-data")
    pairers = [("this", tool)]
    if os.environ.get("BENCH_BASELINE_TOOL"):
        pairers.append(("baseline", os.environ["BENCH_BASELINE_TOOL"]))
    generator = os.path.join(build, "vortelgen-fast")
    os.makedirs(results, exist_ok=True)
    rows = []
    work = tempfile.mkdtemp(prefix="vortel-print-bench-")
    try:
        for n in sizes:
            folder = os.path.join(work, str(n))
            shutil.copytree(os.path.join(build, "gamedata"), folder)
            subprocess.run([generator, "--batch", str(n), "--seed", "1", "--json", "c.jsonl"],
                           cwd=folder, check=True, capture_output=True)
            sheets = os.path.join(folder, "VRTLCHAR.TXT")
            row = {"characters": n}
            for paper in ("a4", "letter"):
                pdf = os.path.join(folder, paper + ".pdf")
                wall, cpu, rss = measured([tool, "print", "--paper", paper, "-o", pdf, sheets])
                size = os.path.getsize(pdf)
                row[paper] = {"bytes": size, "bytesPerPage": size / n, "wallS": wall,
                              "cpuS": cpu, "peakRssKiB": rss}
            table = os.path.join(folder, "crew.csv")
            wall, cpu, rss = measured([tool, "sheets", "--csv", sheets], table)
            row["csv"] = {"bytes": os.path.getsize(table),
                          "bytesPerRow": os.path.getsize(table) / n, "wallS": wall,
                          "cpuS": cpu, "peakRssKiB": rss}
            lines = os.path.join(folder, "c.jsonl")
            runs = {label: [] for label, _ in pairers}
            for _ in range(repeat):
                for label, program in pairers:
                    runs[label].append(measured([program, "sheets", "--csv", "--json", lines,
                                                 sheets], table))
            for label, _ in pairers:
                wall, cpu, rss = min(runs[label], key=lambda r: r[1])
                row["paired " + label] = {"wallS": wall, "cpuS": cpu, "peakRssKiB": rss}
            rows.append(row)
    finally:
        shutil.rmtree(work, True)

    lines = ["vortel-data print (PDF) and sheets --csv on N batch characters",
             "",
             "%7s  %6s  %10s  %9s  %8s  %8s  %9s" % ("N", "paper", "PDF bytes", "bytes/pg",
                                                     "wall s", "CPU s", "peak KiB")]
    for row in rows:
        for paper in ("a4", "letter"):
            f = row[paper]
            lines.append("%7d  %6s  %10d  %9.0f  %8.3f  %8.3f  %9d" % (
                row["characters"], paper, f["bytes"], f["bytesPerPage"], f["wallS"], f["cpuS"],
                f["peakRssKiB"]))
    lines += ["", "%7s  %10s  %9s  %8s  %8s  %9s" % ("N", "CSV bytes", "bytes/row", "wall s",
                                                      "CPU s", "peak KiB")]
    for row in rows:
        f = row["csv"]
        lines.append("%7d  %10d  %9.0f  %8.3f  %8.3f  %9d" % (
            row["characters"], f["bytes"], f["bytesPerRow"], f["wallS"], f["cpuS"],
            f["peakRssKiB"]))
    lines += ["", "sheets --csv --json: each page paired with its line (best CPU of %d)" % repeat,
              "",
              "%7s  %10s  %8s  %8s  %9s" % ("N", "program", "wall s", "CPU s", "peak KiB")]
    for row in rows:
        for label, _ in pairers:
            f = row["paired " + label]
            lines.append("%7d  %10s  %8.3f  %8.3f  %9d" % (row["characters"], label, f["wallS"],
                                                          f["cpuS"], f["peakRssKiB"]))
    with open(os.path.join(results, "print.json"), "w") as f:
        json.dump(rows, f, indent=2)
    with open(os.path.join(results, "print.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
