#!/usr/bin/env bash
# Figures for the web site (not part of the tests): builds it with make web
# and measures it in headless Chromium.  Results go to bench/results/web.*.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# Emscripten, Chromium and python3-websocket (installed as root, or named).
"$root/.ci/packages.sh" build web browser >&2
make -C "$root" --no-print-directory web >/dev/null
mkdir -p "$here/results"
/usr/bin/python3 "$here/web_bench.py" "$root/build-web/site" "$here/results"
