#!/usr/bin/env bash
# Benchmarks, run by `make bench` with the Release build folder as $1. Every figure with a
# target prints one row, "row <name>: <value> (target <= <t>) ok" or "... MISSED", measured
# against a floor of the same work in the same run (bench/bench_rows.h, bench/bench_rows.sh).
# The run ends with the list of the rows that missed and of the steps that failed, and exits
# non-zero when there is any.
#  1. a corpus of 10,000 generated puzzles, solved by `numbra-tool solve` and by Debian's
#     `qqwing --solve` alike, with the results checked against the recorded ones; then the
#     corpus five times over solved whole process against whole process, in processor time
#     (at most 0.25);
#  2. the engine's Google Benchmark suite (silent solve, grid generation, reducer runs of 2000 ms,
#     the duplicate search in own lists of 10,000 and 30,000; with NUMBRA_TDOKU_LIB
#     naming a shared library of tdoku's solver, the silent solve against it);
#  3. the settings store's suite (one value written at 10 to 30,000 own puzzles and as many
#     hall-of-fame tables, the speed slider's drag, the end of a run and a save point at
#     30,000 against at 10) and the game's start-up to its first
#     painted frame, with a 1 MB settings file against an empty one and against a program of the
#     game's kind without the game (bench/startup_time.sh);
#  4. the own-list import of 10,000 lines into 10,000 and of 30,000 into 30,000, and the
#     own-puzzle editor's keystroke and opening with 10,000 and 30,000 own puzzles;
#  5. the region editor's masks; the end of a rated game and the hall-of-fame display, among
#     10,000 and 30,000 stored tables;
#  6. the 9999 x 9999 bitmap export at every depth against drawing the picture once and writing
#     its rows, the game at rest with its clock running against a window that animates as the
#     game must, the samples dialog with 10,000 and 30,000 own puzzles;
#  7. with NUMBRA_OLD_ENGINE_BENCH naming another build's engine_bench, the reducer of both
#     builds alternating (bench/reducer_compare.sh).
set -uo pipefail
here=$(dirname "$0")
source "$here/bench_rows.sh"
build=${1:-build-bench}
bin="$build/bin"
tool="$bin/numbra-tool"
runs=${BENCH_RUNS:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus.txt"
log="$work/bench.log"
: >"$log"
failed=()

# Runs one step, its output also going into the log the rows are collected from. A step that
# fails is listed at the end; the others still run.
step() {
  local what=$1
  shift
  "$@" | tee -a "$log"
  local status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "$what failed (exit status $status)"
    failed+=("$what (exit status $status)")
  fi
}

# Runs a benchmark program of the build, if it was built.
program() {
  if [ -x "$bin/$1" ]; then
    step "$1" "$bin/$1" "${@:2}"
  else
    failed+=("$1 (not built)")
  fi
}

echo "== corpus: 10000 puzzles (numbra-tool corpus 10000 --seed 20240601)"
if ! "$tool" corpus 10000 --seed 20240601 >"$corpus"; then
  echo "numbra-tool corpus failed" >&2
  exit 1
fi

check_solutions() {
  "$tool" solve <"$corpus" >"$work/ours.txt" || return 1
  local unsolved
  unsolved=$(grep -c '?$' "$work/ours.txt" || true)
  qqwing --solve --one-line <"$corpus" >"$work/qqwing.txt" || return 1
  if ! cmp -s <(cut -d' ' -f1 "$work/ours.txt") "$work/qqwing.txt"; then
    echo "numbra-tool and qqwing disagree on the solutions"
    return 1
  fi
  echo "both solve all puzzles alike (numbra-tool unsolved: $unsolved)"
  # The solver's results on this corpus, step counts included, as recorded before its passes
  # were made faster: a change for speed must leave them as they are.
  local recorded=7a75d28fda578a6223e4cd49b6a5e3803b77f89f04c247d0d43e250bce18385d actual
  actual=$(sha256sum <"$work/ours.txt" | cut -d' ' -f1)
  if [ "$actual" != "$recorded" ]; then
    echo "numbra-tool solve results differ from the recorded ones (sha256 $actual)"
    return 1
  fi
  echo "numbra-tool solve results, steps included, match the recorded ones"
}
step "the corpus check" check_solutions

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

# The floor is qqwing solving the same puzzles, timed in turn with numbra-tool.
solve_against_qqwing() {
  local ours=() theirs=()
  "$tool" solve <"$timing" >/dev/null  # warm-up
  qqwing --solve --one-line <"$timing" >/dev/null
  for ((i = 0; i < runs; i++)); do
    ours+=("$(cpu_ms "$tool" solve)")
    theirs+=("$(cpu_ms qqwing --solve --one-line)")
  done
  awk -v a="$(bench_median "${ours[@]}")" -v b="$(bench_median "${theirs[@]}")" -v n="$runs" 'BEGIN {
    printf "numbra-tool solve:  %8.1f ms processor time, 50,000 puzzles (median of %d)\n", a, n
    printf "qqwing --solve:     %8.1f ms processor time, 50,000 puzzles (median of %d)\n", b, n
  }'
  bench_row solve_against_qqwing "$(bench_median_ratio "${ours[*]}" "${theirs[*]}")" 0.25
}
step "numbra-tool against qqwing" solve_against_qqwing

echo "== Google Benchmark"
NUMBRA_BENCH_CORPUS="$corpus" program engine_bench "${@:2}"

echo "== Settings store (load average $(cut -d' ' -f1-3 /proc/loadavg))"
program settings_bench
echo "== numbra start-up"
step "startup_time.sh" bash "$here/startup_time.sh" "$build"
echo "== own-list import of 10,000 lines into 10,000 and of 30,000 into 30,000"
program collection_bench
echo "== own-puzzle editor with 10,000 and 30,000 own puzzles"
program user_def_editor_bench
echo "== Region editor"
program maskwright_bench
echo "== hall of fame among 10,000 and 30,000 stored tables"
program hall_of_fame_bench
echo "== bitmap export 9999 x 9999"
program bitmap_export_bench
echo "== at rest with the clock running"
program idle_clock_bench
echo "== samples dialog with 10,000 and 30,000 own puzzles"
program samples_dlg_bench
if [ -n "${NUMBRA_OLD_ENGINE_BENCH:-}" ]; then
  echo "== reducer, $NUMBRA_OLD_ENGINE_BENCH against this build"
  step "reducer_compare.sh" bash "$here/reducer_compare.sh" "$NUMBRA_OLD_ENGINE_BENCH" "$bin/engine_bench"
fi

rows=$(grep -c '^row ' "$log" || true)
missed=$(grep -E '^row [^:]+: .* MISSED$' "$log" || true)
echo
echo "== rows that missed their target"
if [ -n "$missed" ]; then
  echo "$missed"
else
  echo "none of the $rows rows"
fi
if ((${#failed[@]})); then
  echo "== steps that failed"
  printf '%s\n' "${failed[@]}"
fi
[ -z "$missed" ] && ((${#failed[@]} == 0))
