#!/usr/bin/env bash
# Time from starting `numbra` until the first frame of its window is painted on an Xvfb
# display (the X server's first Damage report on the window named "Sudoku", which
# bench/first_paint.cpp waits for without polling), and the processor time its threads spent
# until then. Two rows, each the median of the rounds' ratios of processor time (on a shared
# machine the other programs' turns stay out of it; the wall-clock ratios are printed beside):
#  - the game with a settings file of 10,000 own puzzles (about 1 MB) against the game with an
#    empty one: at most 1.5;
#  - the game with an empty settings file against its floor, bench/bare_window.cpp: a program of
#    the game's kind without the game (the same shared libraries, Qt's German translations, the
#    form font measured, four GIF animations read, three bitmaps of the window's size decoded
#    and the game's two frameless windows shown, the main one shaped): at most 1.5.
# Each round starts the three, taking turns at going first. At the first frame the resident
# memory and the shared libraries loaded are taken too, against the floor's.
# With NUMBRA_OLD naming another build's numbra, that one is timed in the same rounds too.
# Usage: bench/startup_time.sh [build folder] [rounds]
set -euo pipefail
here=$(dirname "$0")
source "$here/bench_rows.sh"
build=${1:-build-bench}
runs=${2:-7}
numbra="$build/bin/numbra"
bare="$build/bin/bare_window"
first_paint="$build/bin/first_paint"
command -v Xvfb >/dev/null || { echo "startup_time: Xvfb is missing" >&2; exit 1; }
[ -x "$first_paint" ] || { echo "startup_time: $first_paint is missing" >&2; exit 1; }
[ -x "$bare" ] || { echo "startup_time: $bare is missing" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a display number nobody uses and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "startup_time: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The two settings folders, and the floor's pictures.
mkdir -p "$work/empty/Kelvora" "$work/large/Kelvora" "$work/pictures"
: >"$work/empty/Kelvora/registry.reg"
awk 'BEGIN {
  printf "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0]\n"
  printf "\"Velocity\"=dword:00000003\n\n[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Samples]\n"
  for (i = 1; i <= 10000; i++) {
    s = ""
    for (j = 0; j < 81; j++) s = s ((j % 3 == 0) ? (i + j) % 9 + 1 : 0)
    printf "\"Sudoku %d\"=\"%s\"\n", i, s
  }
}' >"$work/large/Kelvora/registry.reg"
QT_QPA_PLATFORM=offscreen "$bare" --write-pictures "$work/pictures"

# "milliseconds KiB libraries processor-milliseconds" at the first frame of the window named
# "Sudoku", with the settings folder given, of the program and its arguments.
first_frame() {
  local config=$1 out
  shift
  if ! out=$(XDG_CONFIG_HOME="$config" "$first_paint" Sudoku 20000 "$@" 2>"$work/program.err"); then
    echo "no first frame of $*:" >&2
    cat "$work/program.err" >&2
    exit 1
  fi
  echo "$out"
}

empty=() large=() floor=() old=()
cpu_empty=() cpu_large=() cpu_floor=()
mem_empty=() mem_floor=() libs_empty=() libs_floor=()
old_numbra=${NUMBRA_OLD:-}
first_frame "$work/empty" "$numbra" >/dev/null  # warm-up
first_frame "$work/empty" "$bare" "$work/pictures" >/dev/null
# A program that paints no first frame ends the script (set -e) with first_frame's message.
measure_floor() {
  local out
  out=$(first_frame "$work/empty" "$bare" "$work/pictures")
  read -r ms kib libs cpu <<<"$out"
  floor+=("$ms") cpu_floor+=("$cpu") mem_floor+=("$kib") libs_floor+=("$libs")
}
measure_empty() {
  local out
  out=$(first_frame "$work/empty" "$numbra")
  read -r ms kib libs cpu <<<"$out"
  empty+=("$ms") cpu_empty+=("$cpu") mem_empty+=("$kib") libs_empty+=("$libs")
}
measure_large() {
  local out
  out=$(first_frame "$work/large" "$numbra")
  read -r ms _ _ cpu <<<"$out"
  large+=("$ms") cpu_large+=("$cpu")
}
for ((i = 0; i < runs; i++)); do
  if ((i % 2 == 0)); then
    measure_floor; measure_empty; measure_large
  else
    measure_large; measure_empty; measure_floor
  fi
  if [ -n "$old_numbra" ]; then
    out=$(first_frame "$work/empty" "$old_numbra")
    read -r ms _ _ _ <<<"$out"
    old+=("$ms")
  fi
done
m_empty=$(bench_median "${empty[@]}")
m_floor=$(bench_median "${floor[@]}")
awk -v e="$m_empty" -v l="$(bench_median "${large[@]}")" -v f="$m_floor" -v n="$runs" \
    -v ce="$(bench_median "${cpu_empty[@]}")" -v cl="$(bench_median "${cpu_large[@]}")" \
    -v cf="$(bench_median "${cpu_floor[@]}")" \
    -v bytes="$(stat -c %s "$work/large/Kelvora/registry.reg")" \
    -v wl="$(bench_median_ratio "${large[*]}" "${empty[*]}")" \
    -v we="$(bench_median_ratio "${empty[*]}" "${floor[*]}")" \
    -v me="$(bench_median "${mem_empty[@]}")" -v mf="$(bench_median "${mem_floor[@]}")" \
    -v le="$(bench_median "${libs_empty[@]}")" -v lf="$(bench_median "${libs_floor[@]}")" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "first frame (medians of %d; processor time of the program until then):\n", n
  printf "  numbra, empty settings file:    %6d ms, %6.1f ms processor time\n", e, ce
  printf "  numbra, %d-byte settings file: %6d ms, %6.1f ms processor time\n", bytes, l, cl
  printf "  floor (bench/bare_window):       %6d ms, %6.1f ms processor time\n", f, cf
  printf "  wall-clock ratios: settings file %.2f, against the floor %.2f; load average %s\n", wl, we, load
  printf "  resident at the first frame: numbra %.1f MiB, floor %.1f MiB, ratio %.2f\n", me / 1024, mf / 1024, me / mf
  printf "  shared libraries loaded: numbra %d, floor %d\n", le, lf
}'
bench_row startup_large_settings_file "$(bench_median_ratio "${cpu_large[*]}" "${cpu_empty[*]}")" 1.5
bench_row startup_against_the_floor "$(bench_median_ratio "${cpu_empty[*]}" "${cpu_floor[*]}")" 1.5
if [ -n "$old_numbra" ]; then
  m_old=$(bench_median "${old[@]}")
  awk -v e="$m_empty" -v o="$m_old" -v f="$m_floor" -v n="$runs" 'BEGIN {
    printf "other build (NUMBRA_OLD), empty settings:    %6d ms (median of %d)\n", o, n
    printf "ratio other build / floor: %.2f; this build / other build: %.2f\n", o / f, e / o
  }'
fi
