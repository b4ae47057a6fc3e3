#!/usr/bin/env python3
"""vortel-data verify beside the batch that made its characters: the CPU
time of `vortelgen-fast --batch N --seed 1 --json` and of `vortel-data
verify` of its JSON Lines and sheet file, on one core, and their ratio.

    bench/verify_bench.py [build folder] [results folder]

BENCH_SIZES (default "1000,10000") sets N; BENCH_REPEAT (3) how many times
each is run (the best CPU time counts); BENCH_CORE (0) the core.
BENCH_BASELINE_TOOL=/path/to/an/older/vortel-data runs that verify too.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import bench_io


def cpu(args, cwd, statuses=(0,)):
    """The user + system CPU seconds of `args`, which must end with one of
    `statuses` (0, success, by default)."""
    core = os.environ.get("BENCH_CORE", "0")
    p = subprocess.Popen(["taskset", "-c", core, *args], cwd=cwd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    if os.waitstatus_to_exitcode(status) not in statuses:
        raise SystemExit("%s failed: %s" % (" ".join(args), err))
    return usage.ru_utime + usage.ru_stime


def best(args, cwd, repeat, before=None, statuses=(0,)):
    times = []
    for _ in range(repeat):
        if before:
            before()
        times.append(cpu(args, cwd, statuses))
    return min(times)


def main():
    build, out = bench_io.folders()
    sizes = [int(n) for n in os.environ.get("BENCH_SIZES", "1000,10000").split(",")]
    repeat = int(os.environ.get("BENCH_REPEAT", "3"))
    generator = os.path.join(build, "vortelgen-fast")
    tools = [("verify", os.path.join(build, "tools", "vortel-data"))]
    if os.environ.get("BENCH_BASELINE_TOOL"):
        tools.append(("baseline verify", os.environ["BENCH_BASELINE_TOOL"]))
    rows = []
    work = tempfile.mkdtemp(prefix="vortel-verify-bench-")
    try:
        for n in sizes:
            folder = os.path.join(work, str(n))
            shutil.copytree(os.path.join(build, "gamedata"), folder)

            def fresh():
                for name in ("VRTLCHAR.TXT", "c.jsonl"):
                    if os.path.exists(os.path.join(folder, name)):
                        os.remove(os.path.join(folder, name))

            batch = best([generator, "--batch", str(n), "--seed", "1", "--json", "c.jsonl"],
                         folder, repeat, fresh)
            row = {"characters": n, "batchCpuS": batch}
            for label, tool in tools:
                t = best([tool, "verify", "--data", folder, "c.jsonl", "VRTLCHAR.TXT"], folder,
                         repeat)
                row[label] = {"cpuS": t, "ratio": t / batch}
            rows.append(row)
    finally:
        shutil.rmtree(work, True)

    lines = ["vortel-data verify beside the batch that made the characters (best CPU of %d, "
             "one core)" % repeat, ""]
    head = "%8s  %10s" % ("N", "batch s")
    for label, _ in tools:
        head += "  %16s  %6s" % (label + " s", "ratio")
    lines.append(head)
    for row in rows:
        line = "%8d  %10.3f" % (row["characters"], row["batchCpuS"])
        for label, _ in tools:
            line += "  %16.3f  %6.1f" % (row[label]["cpuS"], row[label]["ratio"])
        lines.append(line)
    bench_io.write(out, "verify", "\n".join(lines) + "\n", rows)


if __name__ == "__main__":
    main()
