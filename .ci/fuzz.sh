#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (make fuzz, make fuzz-check).
#   .ci/fuzz.sh check <build>            every target over its seed corpus, once
#   .ci/fuzz.sh run <build> <seconds>    every target for that long, all at once
# A run keeps what it learns in <build>/fuzz-corpus/<target>/ (the seeds in
# fuzz/corpus/ are only read), writes a crashing input to
# <build>/fuzz-findings/<target>/ and its log to <build>/fuzz-logs/; it ends
# with one line per target (executions, findings) and fails when any target
# found something.
set -uo pipefail

mode="${1:?check or run}"
build="${2:?build folder}"
seconds="${3:-60}"
here="$(cd "$(dirname "$0")/.." && pwd)"
targets=("$build"/fuzz/fuzz_*)
[ -x "${targets[0]}" ] || { echo "fuzz.sh: no fuzz targets in $build/fuzz" >&2; exit 1; }

status=0
if [ "$mode" = check ]; then
  for t in "${targets[@]}"; do
    name="$(basename "$t")"
    # An input that fails is kept in the build, never in the folder make runs in.
    mkdir -p "$build/fuzz-findings/$name"
    if ! "$t" -runs=0 -artifact_prefix="$build/fuzz-findings/$name/" "$here/fuzz/corpus/$name" \
        >"$build/$name.check.log" 2>&1; then
      echo "fuzz.sh: $name fails on its seed corpus (log: $build/$name.check.log)"
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "fuzz.sh: ${#targets[@]} targets ran over their seed corpora"
  exit $status
fi

mkdir -p "$build/fuzz-logs"
pids=()
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-findings/$name"
  nice -n 10 "$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 \
    -artifact_prefix="$build/fuzz-findings/$name/" \
    "$build/fuzz-corpus/$name" "$here/fuzz/corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$name.log" | tail -1)
  found=$(find "$build/fuzz-findings/$name" -type f | wc -l)
  printf '%-22s %12s executions, %d findings\n' "$name" "${runs:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
