#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints its figures, then
# the goal rows they printed ("goal | <measure> | <now> | <goal> | <ratio>"),
# gathered into one table.
set -euo pipefail
build=${1:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shopt -s nullglob
{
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
} 2>&1 | tee "$log"
echo
echo "== goals (measure: now, goal, ratio)"
grep '^goal | ' "$log" | while IFS='|' read -r _ measure now goal ratio; do
  printf '%s: %s, %s, %s\n' "$(echo $measure)" "$(echo $now)" "$(echo $goal)" "$(echo $ratio)"
done
