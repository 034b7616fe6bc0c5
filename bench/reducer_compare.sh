#!/usr/bin/env bash
# The reducer's rate of two builds side by side: the 2000 ms reducer runs of engine_bench (20
# seeded grids, the same seeds in both), old and new alternating, so a busy machine slows both
# alike. Prints each round, the medians and the ratio new / old of attempts per second of
# processor time.
# Usage: bench/reducer_compare.sh <old engine_bench> <new engine_bench> [rounds]
set -euo pipefail
old=$1
new=$2
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  "$1" --benchmark_filter=BM_Reducer2000ms --benchmark_format=json 2>/dev/null |
    python3 -c 'import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print(b["attempts_per_cpu_s"], b["median_attempts"], b["median_givens"])'
}

for ((i = 1; i <= rounds; i++)); do
  read -r o_rate o_att o_giv < <(run "$old")
  read -r n_rate n_att n_giv < <(run "$new")
  echo "$o_rate" >>"$work/old"
  echo "$n_rate" >>"$work/new"
  printf 'round %d: old %.0f attempts/cpu-s (median %s attempts, %s givens), new %.0f (median %s, %s givens); load %s\n' \
    "$i" "$o_rate" "$o_att" "$o_giv" "$n_rate" "$n_att" "$n_giv" "$(cut -d' ' -f1 /proc/loadavg)"
done
median() { sort -g "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
awk -v o="$(median "$work/old")" -v n="$(median "$work/new")" 'BEGIN {
  printf "reducer attempts per cpu second: old %.0f, new %.0f; ratio new/old %.3f\n", o, n, n / o
}'
