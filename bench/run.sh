#!/usr/bin/env bash
# Benchmarks, run by `make bench` with the Release build folder as $1:
#  1. a corpus of 10,000 generated puzzles, solved by `numbra-tool solve` and by Debian's
#     `qqwing --solve` alike, with the results checked against the recorded ones; then the
#     corpus five times over solved whole process against whole process, in processor time
#     (the ratio should be at most 0.25);
#  2. the engine's Google Benchmark suite (silent solve, grid generation, reducer runs of 2000 ms,
#     the duplicate search against the 10,000 corpus puzzles as a list; with NUMBRA_TDOKU_LIB
#     naming a shared library of tdoku's solver, the silent solve against it);
#  3. the settings store's suite (10,000 own puzzles) and the game's start-up to its first
#     painted frame, with a 1 MB settings file against an empty one and against a bare window;
#  4. the own-list import of 10,000 lines;
#  5. the end of a rated game against one rewrite of its settings file, and the hall-of-fame
#     display, among 10,000 stored tables;
#  6. the 9999 x 9999 bitmap export at every depth against writing its bytes, the game at rest
#     with its clock running against a bare window, the samples dialog with 10,000 own puzzles
#     (opening it and the list's delete of one own puzzle, each against its floor, and the
#     dialog's delete);
#  7. with NUMBRA_OLD_ENGINE_BENCH naming another build's engine_bench, the reducer of both
#     builds alternating (bench/reducer_compare.sh).
set -euo pipefail
build=${1:-build-bench}
tool="$build/bin/numbra-tool"
runs=${BENCH_RUNS:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus.txt"

echo "== corpus: 10000 puzzles (numbra-tool corpus 10000 --seed 20240601)"
"$tool" corpus 10000 --seed 20240601 >"$corpus"

"$tool" solve <"$corpus" >"$work/ours.txt"
unsolved=$(grep -c '?$' "$work/ours.txt" || true)
qqwing --solve --one-line <"$corpus" >"$work/qqwing.txt"
if ! cmp -s <(cut -d' ' -f1 "$work/ours.txt") "$work/qqwing.txt"; then
  echo "numbra-tool and qqwing disagree on the solutions" >&2
  exit 1
fi
echo "both solve all puzzles alike (numbra-tool unsolved: $unsolved)"
# The solver's results on this corpus, step counts included, as recorded before its passes were
# made faster: a change for speed must leave them as they are.
recorded=7a75d28fda578a6223e4cd49b6a5e3803b77f89f04c247d0d43e250bce18385d
actual=$(sha256sum <"$work/ours.txt" | cut -d' ' -f1)
if [ "$actual" != "$recorded" ]; then
  echo "numbra-tool solve results differ from the recorded ones (sha256 $actual)" >&2
  exit 1
fi
echo "numbra-tool solve results, steps included, match the recorded ones"

# The timing corpus: the corpus five times over, so that each run is long enough (about a
# second for numbra-tool) that the start of a process and the clock's resolution do not show in
# the ratio.
timing="$work/timing.txt"
for _ in 1 2 3 4 5; do cat "$corpus"; done >"$timing"

# Processor time (user and system) of one whole process in milliseconds: on a shared machine
# the other programs' turns stay out of it, so the ratio holds from run to run.
cpu_ms() {
  local TIMEFORMAT='%3U %3S' t
  t=$({ time "$@" <"$timing" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%d\n", (a[1] + a[2]) * 1000 + 0.5 }'
}

ours=()
theirs=()
"$tool" solve <"$timing" >/dev/null  # warm-up
qqwing --solve --one-line <"$timing" >/dev/null
for ((i = 0; i < runs; i++)); do
  ours+=("$(cpu_ms "$tool" solve)")
  theirs+=("$(cpu_ms qqwing --solve --one-line)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
awk -v a="$m_ours" -v b="$m_theirs" -v n="$runs" 'BEGIN {
  printf "numbra-tool solve:  %8.1f ms processor time, 50,000 puzzles (median of %d)\n", a, n
  printf "qqwing --solve:     %8.1f ms processor time, 50,000 puzzles (median of %d)\n", b, n
  printf "ratio numbra/qqwing: %.3f (target <= 0.25)\n", a / b
}'

echo "== Google Benchmark"
NUMBRA_BENCH_CORPUS="$corpus" "$build/bin/engine_bench" "${@:2}"

echo "== Settings store (load average $(cut -d' ' -f1-3 /proc/loadavg))"
"$build/bin/settings_bench"
if [ -x "$build/bin/numbra" ]; then
  echo "== numbra start-up"
  bash "$(dirname "$0")/startup_time.sh" "$build"
fi
echo "== own-list import (target: at most 2000 ms)"
"$build/bin/collection_bench"
if [ -x "$build/bin/maskwright_bench" ]; then
  echo "== Region editor"
  "$build/bin/maskwright_bench"
fi
echo "== hall of fame among 10,000 stored tables (end of a game: ratio <= 1.5 against one rewrite)"
"$build/bin/hall_of_fame_bench"
if [ -x "$build/bin/bitmap_export_bench" ]; then
  echo "== bitmap export 9999 x 9999 (target: ratio <= 2, peak at most the picture once)"
  "$build/bin/bitmap_export_bench"
fi
if [ -x "$build/bin/idle_clock_bench" ]; then
  echo "== at rest with the clock running (target: ratio <= 1.5)"
  "$build/bin/idle_clock_bench"
fi
if [ -x "$build/bin/samples_dlg_bench" ]; then
  echo "== samples dialog with 10,000 own puzzles (targets: opening and the list's delete ratio <= 1.5; closing unchanged: file_rewrites 0)"
  "$build/bin/samples_dlg_bench"
fi
if [ -n "${NUMBRA_OLD_ENGINE_BENCH:-}" ]; then
  echo "== reducer, $NUMBRA_OLD_ENGINE_BENCH against this build"
  bash "$(dirname "$0")/reducer_compare.sh" "$NUMBRA_OLD_ENGINE_BENCH" "$build/bin/engine_bench"
fi
