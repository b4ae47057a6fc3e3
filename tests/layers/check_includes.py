#!/usr/bin/env python3
"""Checks every #include of the source tree against the layers of layers.txt.

    check_includes.py [ROOT]      (ROOT: the source tree, by default the one
                                   holding this script)

Each quoted include is found as the compiler finds it (beside the including
file, else from the top of the tree) and must be of a layer the including
file may use; a system include that layers.txt reserves for some layers must
come from one of them.  Every fault is printed as FILE:LINE: and what is
wrong; the exit status is 1 when there is any, 0 when there is none.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ORDER_FILE = os.path.join(HERE, "layers.txt")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class Layer:
    def __init__(self, name, rank, prefixes, aside, uses):
        self.name, self.rank, self.prefixes = name, rank, prefixes
        self.aside, self.uses = aside, uses


def read_order(path):
    """The layers, and the reserved system headers as (header, owners): the
    names of the layers and the paths that may include them."""
    layers, reserved = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0]
            words = text.split()
            if not words:
                continue
            if words[0] == "only":
                owners, colon, headers = text.strip()[len("only"):].partition(":")
                if not colon:
                    raise SystemExit("%s:%d: an only line names its headers after a colon" % (path, number))
                reserved += [(header, set(owners.split())) for header in headers.split()]
                continue
            marks = [w for w in words[1:] if not ("/" in w or "." in w)]
            prefixes = [w for w in words[1:] if w not in marks]
            uses = set(marks[marks.index("uses") + 1:]) if "uses" in marks else set()
            layers.append(Layer(words[0], len(layers), prefixes, "aside" in marks, uses))
    names = {layer.name for layer in layers}
    for layer in layers:
        unknown = layer.uses - names
        if unknown:
            raise SystemExit("%s: layer %s uses unknown layers %s" % (path, layer.name, sorted(unknown)))
    return layers, reserved


def layer_of(layers, path):
    best, length = None, -1
    for layer in layers:
        for prefix in layer.prefixes:
            if path.startswith(prefix) and len(prefix) > length:
                best, length = layer, len(prefix)
    return best


def may_include(source, target):
    if source is target:
        return True
    if target.aside:
        return target.name in source.uses
    return target.rank < source.rank


def source_files(root, layers):
    folders = sorted({p.split("/", 1)[0] for layer in layers for p in layer.prefixes})
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def resolve(root, including, name):
    """The tree path of quoted include `name` of file `including`, or None."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name)).replace(os.sep, "/")
    for candidate in (beside, os.path.normpath(name).replace(os.sep, "/")):
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def faults(root, layers, reserved):
    for path in source_files(root, layers):
        source = layer_of(layers, path)
        if source is None:
            yield "%s:1: in no layer of %s" % (path, os.path.basename(ORDER_FILE))
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                quote, name = found.groups()
                shown = '%s:%d: #include %s%s%s' % (path, number, quote, name,
                                                    '"' if quote == '"' else ">")
                if quote == "<":
                    for header, owners in reserved:
                        if name.startswith(header) and source.name not in owners and path not in owners:
                            yield "%s: only %s may include it" % (shown, ", ".join(sorted(owners)))
                    continue
                target_path = resolve(root, path, name)
                if target_path is None:
                    yield "%s: no such file in the tree" % shown
                    continue
                target = layer_of(layers, target_path)
                if target is None:
                    yield "%s: %s is in no layer" % (shown, target_path)
                elif not may_include(source, target):
                    why = "aside, not used by" if target.aside else "above"
                    yield "%s: %s (%s) is %s %s (%s)" % (shown, target_path, target.name, why,
                                                        path, source.name)


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(HERE, "..", ".."))
    layers, reserved = read_order(ORDER_FILE)
    found = list(faults(root, layers, reserved))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
