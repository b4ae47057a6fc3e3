"""What the batch benches share: the folders of the command line and the
writing of their results."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def folders():
    """The build folder (argument 1, build/ by default) and the results
    folder (argument 2, bench/results/ by default, made when missing)."""
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "results")
    os.makedirs(out, exist_ok=True)
    return build, out


def write(out, name, text, data):
    """Prints the table `text` and keeps it as <name>.txt, with `data` as
    <name>.json, in the results folder."""
    sys.stdout.write(text)
    with open(os.path.join(out, name + ".txt"), "w") as f:
        f.write(text)
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(data, f, indent=2)
