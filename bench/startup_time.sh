#!/usr/bin/env bash
# Time from starting `numbra` until the first frame of its window is painted on an Xvfb
# display (the X server's first Damage report on the window named "Sudoku", which
# bench/first_paint.cpp waits for without polling), with an empty settings file and with one
# of 10,000 own puzzles (about 1 MB); the ratio should be at most 1.5. The floor is a bare Qt
# window of the same size (bench/bare_window.cpp), timed alternately with the game; the game
# with an empty settings file should need at most 1.5 times its time. At that first frame the
# resident memory and the shared libraries loaded are taken too, against the bare window's.
# With NUMBRA_OLD naming another build's numbra, that one is timed in the same rounds too.
# Usage: bench/startup_time.sh [build folder] [runs]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-5}
numbra="$build/bin/numbra"
bare="$build/bin/bare_window"
first_paint="$build/bin/first_paint"
command -v Xvfb >/dev/null || { echo "startup_time: Xvfb is missing" >&2; exit 1; }
[ -x "$first_paint" ] || { echo "startup_time: $first_paint is missing" >&2; exit 1; }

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

# The two settings folders.
mkdir -p "$work/empty/Kelvora" "$work/large/Kelvora"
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

# "milliseconds KiB libraries" at the first frame of the window named "Sudoku"; the program is
# numbra unless a second argument names another.
first_frame() {
  local config=$1 program=${2:-$numbra} out
  if ! out=$(XDG_CONFIG_HOME="$config" "$first_paint" Sudoku 20000 "$program" 2>"$work/numbra.err"); then
    echo "no first frame of $program:" >&2
    cat "$work/numbra.err" >&2
    exit 1
  fi
  echo "$out"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
empty=()
large=()
floor=()
old=()
mem_empty=()
mem_floor=()
libs_empty=()
libs_floor=()
old_numbra=${NUMBRA_OLD:-}
first_frame "$work/empty" >/dev/null  # warm-up
first_frame "$work/empty" "$bare" >/dev/null
for ((i = 0; i < runs; i++)); do
  read -r ms kib libs < <(first_frame "$work/empty" "$bare")
  floor+=("$ms"); mem_floor+=("$kib"); libs_floor+=("$libs")
  read -r ms kib libs < <(first_frame "$work/empty")
  empty+=("$ms"); mem_empty+=("$kib"); libs_empty+=("$libs")
  read -r ms _ _ < <(first_frame "$work/large")
  large+=("$ms")
  if [ -n "$old_numbra" ]; then
    read -r ms _ _ < <(first_frame "$work/empty" "$old_numbra")
    old+=("$ms")
  fi
done
m_empty=$(median "${empty[@]}")
m_large=$(median "${large[@]}")
m_floor=$(median "${floor[@]}")
awk -v e="$m_empty" -v l="$m_large" -v f="$m_floor" -v n="$runs" -v bytes="$(stat -c %s "$work/large/Kelvora/registry.reg")" \
    -v me="$(median "${mem_empty[@]}")" -v mf="$(median "${mem_floor[@]}")" \
    -v le="$(median "${libs_empty[@]}")" -v lf="$(median "${libs_floor[@]}")" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "numbra first frame, empty settings file:    %6d ms (median of %d)\n", e, n
  printf "numbra first frame, %d-byte settings file: %6d ms (median of %d)\n", bytes, l, n
  printf "ratio: %.2f (target <= 1.5); load average %s\n", l / e, load
  printf "bare Qt window of the same size, first frame: %5d ms (median of %d)\n", f, n
  printf "ratio numbra (empty settings) / bare window: %.2f (target <= 1.5)\n", e / f
  printf "resident at the first frame: numbra %.1f MiB, bare window %.1f MiB, ratio %.2f\n", me / 1024, mf / 1024, me / mf
  printf "shared libraries loaded: numbra %d, bare window %d\n", le, lf
}'
if [ -n "$old_numbra" ]; then
  m_old=$(median "${old[@]}")
  awk -v e="$m_empty" -v o="$m_old" -v f="$m_floor" -v n="$runs" 'BEGIN {
    printf "other build (NUMBRA_OLD), empty settings:    %6d ms (median of %d)\n", o, n
    printf "ratio other build / bare window: %.2f; this build / other build: %.2f\n", o / f, e / o
  }'
fi
