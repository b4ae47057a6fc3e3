#!/usr/bin/env bash
# Benchmarks (not part of the tests): vortelgen beside Debian's dialog --menu.
# Results go to bench/results/ (results.txt, results.json, the time -v logs).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${VORTEL_BUILD_DIR:-$root/build}"

missing=()
command -v dialog >/dev/null 2>&1 || missing+=(dialog)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if command -v apt-get >/dev/null 2>&1 &&
     { [ "${EUID:-$(id -u)}" -eq 0 ] || [ -w /var/lib/dpkg ]; }; then
    echo "vortelgen bench: installing the missing Debian packages with apt-get: ${missing[*]}" >&2
    apt-get update -qq >/dev/null || { echo "apt-get update failed" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null ||
      { echo "apt-get could not install ${missing[*]}" >&2; exit 1; }
  else
    echo "missing packages; install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

make -C "$root" --no-print-directory build BUILD="$build" >/dev/null
mkdir -p "$here/results"
python3 "$here/bench.py" "$build" "$here/results"
