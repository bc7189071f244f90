#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time each, from the seeds in
# fuzz/corpus/<name>/ plus what earlier runs found (kept in the build folder).
# Usage: fuzz/run-fuzzers.sh <build folder> <seconds per fuzzer>
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus" "$build/fuzz/crashes"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  echo "== $name (${seconds}s)"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz/crashes/$name-" -print_final_stats=0 \
      "$corpus" "${seeds[@]}" 2>"$build/fuzz/$name.log"; then
    tail -40 "$build/fuzz/$name.log"
    status=1
  else
    grep -E "^#[0-9]+.*(DONE|pulse)" "$build/fuzz/$name.log" | tail -1 || true
  fi
done
exit $status
