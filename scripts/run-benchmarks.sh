#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints its figures.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for bench in "$build"/bench/*/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true
done
# The host's benchmarks need a display; this starts a private one for them.
if [ -x "$build/bench_host.sh" ]; then
  echo "== host"
  "$build/bench_host.sh"
fi
