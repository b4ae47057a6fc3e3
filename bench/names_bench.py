#!/usr/bin/env python3
"""How many of the batch's characters have a name of their own.

    bench/names_bench.py [build folder] [results folder]

For N = 10,000 and 1,000,000 characters (--batch N --seed 1, the rulebook
edition), the real binary writes its JSON Lines into a pipe and the names
are counted as they come: the share of distinct full names (distinct names
over N), the share of characters whose name another character also has,
and the names shared most.  Set BENCH_MAX to stop at a smaller N.  The
results go to names.txt and names.json in the results folder.
"""

import collections
import os
import re
import shutil
import subprocess
import tempfile

from bench_io import folders, write

NAME = re.compile(rb'"name":"((?:[^"\\]|\\.)*)"')


def names_of(program, gamedata, n):
    work = tempfile.mkdtemp(prefix="vortel-names-")
    try:
        for name in os.listdir(gamedata):
            shutil.copy(os.path.join(gamedata, name), work)
        p = subprocess.Popen([program, "--batch", str(n), "--seed", "1", "-o", os.devnull,
                              "--json", "/dev/stdout"], cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        counts = collections.Counter()
        for line in p.stdout:
            counts[NAME.search(line).group(1)] += 1
        if p.wait() != 0:
            raise SystemExit("%s --batch %d failed with status %d" % (program, n, p.returncode))
        return counts
    finally:
        shutil.rmtree(work)


def main():
    build, out = folders()
    program = os.path.join(build, "vortelgen-fast")
    gamedata = os.path.join(build, "gamedata")
    most = int(os.environ.get("BENCH_MAX", "1000000"))
    rows = []
    lines = ["%9s %9s %9s %9s  %s" % ("N", "distinct", "share", "shared", "most shared")]
    for n in (10000, 1000000):
        if n > most:
            break
        counts = names_of(program, gamedata, n)
        total = sum(counts.values())
        shared = sum(c for c in counts.values() if c > 1)
        top = [(name.decode(), c) for name, c in counts.most_common(3)]
        rows.append({"n": total, "distinct": len(counts), "share": len(counts) / total,
                     "shared": shared / total, "most_shared": top})
        lines.append("%9d %9d %8.2f%% %8.2f%%  %s" % (
            total, len(counts), 100.0 * len(counts) / total, 100.0 * shared / total,
            ", ".join("%s (%d)" % t for t in top)))
    write(out, "names", "\n".join(lines) + "\n", rows)


if __name__ == "__main__":
    main()
