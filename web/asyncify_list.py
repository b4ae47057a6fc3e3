#!/usr/bin/env python3
"""The functions of the web program that can be on the stack while it
waits (for a key, or for the browser's storage), for Emscripten's
ASYNCIFY_ONLY: only they are instrumented to pause and resume, which keeps
the rest of the program as small and quick as without Asyncify.

    asyncify_list.py PROBE.wasm OUT.txt SOURCE.cpp...

PROBE.wasm is the program linked with Asyncify instrumenting nothing and
with its function names kept.  A function waits when it calls an import
that waits (the EM_ASYNC_JS functions of the SOURCEs, and Emscripten's own
waiting imports), or calls a function that waits: directly, through an
exception-catching invoke_* of a known function, or through a function
pointer of a type that some waiting function has whose address is taken:
held in memory (a virtual table, a std::function) or used as a value in
the code, not only called through invoke_*.  Only the
program's own code (and std::function, and Emscripten's dynCall thunks)
calls the program back through a pointer: the pointers the C and C++
libraries call (a FILE's functions, the exception machinery) never lead
to a wait.  OUT.txt gets one name a line, as the Asyncify lists take them.
"""

import re
import subprocess
import sys

# Emscripten's imports that wait (its default ASYNCIFY_IMPORTS).
WAITING_IMPORTS = {"emscripten_sleep", "emscripten_wget", "emscripten_wget_data",
                   "emscripten_idb_load", "emscripten_idb_store", "emscripten_idb_delete",
                   "emscripten_idb_exists", "emscripten_idb_load_blob",
                   "emscripten_idb_store_blob", "SDL_Delay", "emscripten_scan_registers",
                   "emscripten_lazy_load_code", "emscripten_fiber_swap", "fd_sync",
                   "__wasi_fd_sync", "_emval_await", "_dlopen_js"}

FUNC = re.compile(r"^ \(func \$(\S+)")
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)')
TYPE = re.compile(r"^ \(type \$(\S+) \(func(.*)\)\)$")
CALL = re.compile(r"\(call \$([^\s()]+)")
INDIRECT = re.compile(r"\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)")
CONST = re.compile(r"^\s*\(i32\.const (-?\d+)\)")
DATA = re.compile(r'^ \(data (?:\$\S+ )?\(i32\.const (\d+)\) "(.*)"\)$')


def data_bytes(text):
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] == "\\":
            nxt = text[i + 1]
            if nxt in "\\\"'":
                out.append(ord(nxt))
                i += 2
            elif nxt in "nt":
                out.append(10 if nxt == "n" else 9)
                i += 2
            else:
                out.append(int(text[i + 1:i + 3], 16))
                i += 3
        else:
            out.extend(text[i].encode("utf-8"))
            i += 1
    return bytes(out)


def signature(text):
    params = re.findall(r"\(param (?:\$\S+ )?([^()]*)\)", text)
    results = re.findall(r"\(result ([^()]*)\)", text)
    return (" ".join(params).split(), " ".join(results).split())


def readable(name):
    return re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)


PROGRAM = re.compile(r"(^|[ *&])(vg|vt)::")


def calls_back(name):
    """True when a call through a pointer in function `name` may reach
    the program's code."""
    name = readable(name)
    if name.startswith("byn$mgfn-shared$"):   # functions the optimizer merged
        name = name[len("byn$mgfn-shared$"):]
    if name.startswith(("dynCall_", "legalstub$dynCall_", "main")):
        return True
    if name.startswith(("std::__2::function<", "std::__2::__function::")):
        return True
    return bool(PROGRAM.search(name.split("(")[0]))


def balanced(name):
    depth = {"(": 0, "<": 0}
    for ch in name:
        if ch in "(<":
            depth[ch] += 1
        elif ch == ")":
            depth["("] -= 1
        elif ch == ">" and depth["<"] > 0:
            depth["<"] -= 1
        if depth["("] < 0:
            return False
    return depth["("] == 0 and depth["<"] == 0


def main():
    probe, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    waiting = set(WAITING_IMPORTS)
    for path in sources:
        with open(path) as f:
            waiting.update(re.findall(r"EM_ASYNC_JS\(\s*[^,]+,\s*(\w+)", f.read()))

    text = subprocess.run(["wasm-dis", probe], check=True, capture_output=True,
                          text=True).stdout.split("\n")
    types, func_type, imports = {}, {}, {}
    calls, invokes, indirect = {}, {}, {}
    table = {}
    taken = set()   # values the code or the memory holds: maybe function addresses
    current = None
    for i, line in enumerate(text):
        m = DATA.match(line)
        if m:
            at, raw = int(m.group(1)), data_bytes(m.group(2))
            for k in range((4 - at % 4) % 4, len(raw) - 3, 4):
                taken.add(int.from_bytes(raw[k:k + 4], "little"))
            continue
        m = TYPE.match(line)
        if m:
            types[m.group(1)] = signature(m.group(2))
            continue
        m = IMPORT.match(line)
        if m:
            imports[m.group(1)] = signature(line[m.end():])
            continue
        m = FUNC.match(line)
        if m:
            current = m.group(1)
            t = re.search(r"\(type \$(\S+?)\)", line)
            func_type[current] = types[t.group(1)] if t else signature(line[m.end():])
            calls[current], invokes[current], indirect[current] = set(), set(), []
            continue
        if line.startswith(" (elem "):
            m = re.match(r" \(elem (?:\$\S+ )?\(i32\.const (\d+)\)((?: \$\S+)*)", line)
            if m:
                for k, name in enumerate(m.group(2).split()):
                    table[int(m.group(1)) + k] = name[1:]
            continue
        if current is None:
            continue
        before = text[i - 1] if i else ""
        if not CALL.search(before) or "invoke_" not in before:
            taken.update(int(c) for c in re.findall(r"\(i32\.const (\d+)\)", line))
        for callee in CALL.findall(line):
            if callee.startswith("invoke_") or callee.startswith("legalimport$invoke_"):
                # The function pointer is the first operand: a known one,
                # or any of its type.
                n = CONST.match(text[i + 1]) if i + 1 < len(text) else None
                if n:
                    invokes[current].add(int(n.group(1)))
                elif calls_back(current):
                    params, results = imports.get(callee, ([], []))
                    indirect[current].append((params[1:], results))
            calls[current].add(callee)
        if calls_back(current):
            for t in INDIRECT.findall(line):
                indirect[current].append(types[t])

    waits = {name for name in imports if name in waiting}
    by_type = {}
    for index, name in table.items():
        if index not in taken:
            continue
        sig = func_type.get(name)
        if sig is not None:
            by_type.setdefault((tuple(sig[0]), tuple(sig[1])), []).append(name)
    changed = True
    while changed:
        changed = False
        for f in calls:
            if f in waits:
                continue
            hit = any(c in waits for c in calls[f]) or \
                any(table.get(n) in waits for n in invokes[f]) or \
                any(g in waits for sig in indirect[f]
                    for g in by_type.get((tuple(sig[0]), tuple(sig[1])), []))
            if hit:
                waits.add(f)
                changed = True

    names = sorted(readable(f) for f in waits if f in calls)
    with open(out, "w") as f:
        for name in names:
            # A name the lists cannot hold whole goes in as the pattern of
            # its start.
            if not balanced(name):
                cut = min(i for i in (name.find("("), name.find("<")) if i >= 0)
                name = name[:cut] + "*"
            f.write(name + "\n")
    sys.stderr.write("asyncify_list: %d of %d functions can wait\n" % (len(names), len(calls)))


if __name__ == "__main__":
    main()
