#!/usr/bin/env python3
"""Figures for the web site (not a test):
  * bytes the site transfers, each file as served plain and gzip-compressed;
  * time from navigation to the first page on screen, in headless Chromium
    with an empty cache (median and range of several loads): to the first
    repaint of the program's screen, and to the drawn frame that shows it;
  * cells repainted when the menu bar moves one line, and the DOM cells
    whose text or colours actually changed.

    bench/web_bench.py <site folder> <results folder>
"""

import gzip
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import bench_io  # noqa: E402
import browser  # noqa: E402

LOADS = int(os.environ.get("BENCH_LOADS", "7"))
SITE_FILES = ("index.html", "page.js", "page.css", "favicon.svg", "vortelgen.js", "vortelgen.wasm")


def site_bytes(site):
    rows = []
    for name in SITE_FILES:
        if not os.path.exists(os.path.join(site, name)):
            continue  # an older site, without it
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        rows.append({"file": name, "bytes": len(data),
                     "gzip6": len(gzip.compress(data, 6)),
                     "gzip9": len(gzip.compress(data, 9))})
    return rows


def first_page_ms(session_site, b):
    """Milliseconds from navigation start to the first repaint of the
    program's screen, and to the frame that shows it drawn."""
    page = b.open("about:blank")
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    page.navigate(session_site.url("index.html?seed=1"))
    page.wait_until("window.VortelPage && VortelPage.firstDrawn", "the first page")
    drawn = page.eval("VortelPage.firstDrawn")
    first = page.eval("VortelPage.firstPaint")
    transferred = page.eval(
        "performance.getEntriesByType('resource').reduce((s, e) => s + e.transferSize, 0)"
        " + performance.getEntriesByType('navigation')[0].transferSize")
    return first, drawn, transferred


def bar_move(session_site, b):
    page = b.open(session_site.url("index.html?seed=1"))
    wait = ("VortelPage.waiting && VortelPage.keysSeen === %d")
    page.wait_until("window.VortelPage && " + wait % 0, "the title page")
    page.key("Enter")
    page.wait_until(wait % 1, "the second page")
    page.key("Enter")
    page.wait_until(wait % 2 + " && document.getElementById('screen').textContent"
                    ".includes('Select which Career/Skill Database')", "the edition menu")
    # Count the DOM cells whose text or class really change.
    page.eval("""(() => {
        window.benchChanged = 0;
        const seen = new MutationObserver(list => { window.benchChanged += list.length; });
        seen.observe(document.getElementById('screen'),
                     {subtree: true, attributes: true, attributeFilter: ['class'],
                      characterData: true, childList: true});
        window.benchObserver = seen;
    })()""")
    before = page.eval("VortelPage.cellsPainted")
    page.key("ArrowDown")
    page.wait_until(wait % 3, "the bar to move")
    after = page.eval("VortelPage.cellsPainted")
    changed = page.eval("(window.benchObserver.takeRecords().length + window.benchChanged)")
    return after - before, changed


def main():
    site, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    files = site_bytes(site)
    loads = []
    with browser.Site(site) as s:
        for _ in range(LOADS):
            with browser.Chromium() as b:
                loads.append(first_page_ms(s, b))
        with browser.Chromium() as b:
            cells, changed = bar_move(s, b)
    firsts = [l[0] for l in loads]
    drawns = [l[1] for l in loads]
    result = {
        "files": files,
        "total_bytes": sum(f["bytes"] for f in files),
        "total_gzip6": sum(f["gzip6"] for f in files),
        "total_gzip9": sum(f["gzip9"] for f in files),
        "transferred_uncompressed_by_chromium": loads[0][2],
        "first_page_ms": {"median": statistics.median(firsts), "min": min(firsts),
                          "max": max(firsts)},
        "first_page_drawn_ms": {"median": statistics.median(drawns), "min": min(drawns),
                                "max": max(drawns)},
        "loads": LOADS,
        "cells_repainted_per_bar_move": cells,
        "dom_mutations_per_bar_move": changed,
    }
    lines = ["web site (%s)" % site, ""]
    lines.append("%-16s %10s %10s %10s" % ("file", "bytes", "gzip -6", "gzip -9"))
    for f in files:
        lines.append("%-16s %10d %10d %10d" % (f["file"], f["bytes"], f["gzip6"], f["gzip9"]))
    lines.append("%-16s %10d %10d %10d" % ("total", result["total_bytes"],
                                          result["total_gzip6"], result["total_gzip9"]))
    lines.append("")
    lines.append("navigation to first page (ms, %d cold loads): median %.0f, %.0f..%.0f;"
                 " drawn median %.0f, %.0f..%.0f" % (
                     LOADS, result["first_page_ms"]["median"], min(firsts), max(firsts),
                     result["first_page_drawn_ms"]["median"], min(drawns), max(drawns)))
    lines.append("cells repainted per bar move: %d (DOM mutations: %d)" % (cells, changed))
    bench_io.write(out, "web", "\n".join(lines) + "\n", result)


if __name__ == "__main__":
    main()
