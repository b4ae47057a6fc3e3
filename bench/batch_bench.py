#!/usr/bin/env python3
"""Batch throughput and peak memory of vortelgen --batch.

    bench/batch_bench.py [build folder] [results folder]

For N = 1,000, 10,000, 100,000 and 1,000,000 characters, text alone and
text with JSON Lines, the real binary runs on one core (taskset -c 0) in a
fresh folder holding the game data, under /usr/bin/time -v: characters per
second from the wall time, and the peak resident memory.  Then, in one
process, the batch's code beside the interactive run driven through the
scripted backend on the same characters (scripted-bench): the ratio.
Set BENCH_MAX to stop at a smaller N.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def timed(argv, cwd):
    r = subprocess.run(["/usr/bin/time", "-v", "taskset", "-c", "0", *argv], cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=True)
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", r.stderr)
    hours = int(wall.group(1) or 0)
    seconds = hours * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr).group(1))
    return seconds, rss


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "results")
    os.makedirs(out, exist_ok=True)
    program = os.path.join(build, "vortelgen-fast")
    gamedata = os.path.join(build, "gamedata")
    most = int(os.environ.get("BENCH_MAX", "1000000"))
    rows = []
    for n in (1000, 10000, 100000, 1000000):
        if n > most:
            break
        for mode in ("text", "json"):
            work = tempfile.mkdtemp(prefix="vortel-bench-")
            try:
                for name in os.listdir(gamedata):
                    shutil.copy(os.path.join(gamedata, name), work)
                argv = [program, "--batch", str(n), "--seed", "1"]
                if mode == "json":
                    argv += ["--json", "chars.jsonl"]
                seconds, rss = timed(argv, work)
            finally:
                shutil.rmtree(work)
            rows.append({"n": n, "mode": mode, "seconds": seconds,
                         "per_second": n / seconds if seconds else None, "peak_kib": rss})
    scripted = subprocess.run(["taskset", "-c", "0", os.path.join(build, "bench", "scripted-bench"),
                               gamedata, "3000"], capture_output=True, text=True, check=True)
    lines = ["%9s %5s %9s %12s %10s" % ("N", "mode", "seconds", "chars/s", "peak KiB")]
    for r in rows:
        lines.append("%9d %5s %9.2f %12.0f %10d" % (r["n"], r["mode"], r["seconds"],
                                                   r["per_second"] or 0, r["peak_kib"]))
    lines.append("")
    lines.append("in one process, 3000 characters: " + scripted.stdout.strip())
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    with open(os.path.join(out, "batch.txt"), "w") as f:
        f.write(text)
    with open(os.path.join(out, "batch.json"), "w") as f:
        json.dump({"runs": rows, "scripted": scripted.stdout.strip()}, f, indent=2)


if __name__ == "__main__":
    main()
