#!/usr/bin/env bash
# Time from starting `numbra` until its window shows on an Xvfb display, with an empty settings
# file and with one of 10,000 own puzzles (about 1 MB); the ratio should be at most 1.5. The
# floor is a bare Qt window of the same size (bench/bare_window.cpp), timed alternately with
# the game; the game with an empty settings file should need at most 1.5 times its time.
# With NUMBRA_OLD naming another build's numbra, that one is timed in the same rounds too.
# Usage: bench/startup_time.sh [build folder] [runs]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-5}
numbra="$build/bin/numbra"
bare="$build/bin/bare_window"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup_time: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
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

# Milliseconds until a window named "Sudoku" is visible; the program is numbra unless a second
# argument names another.
time_to_window() {
  local config=$1 program=${2:-$numbra} start end
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$program" >/dev/null 2>"$work/numbra.err" &
  app_pid=$!
  until xdotool search --onlyvisible --name '^Sudoku$' >/dev/null 2>&1; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "numbra ended before its window showed:" >&2
      cat "$work/numbra.err" >&2
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
empty=()
large=()
floor=()
old=()
old_numbra=${NUMBRA_OLD:-}
time_to_window "$work/empty" >/dev/null  # warm-up
time_to_window "$work/empty" "$bare" >/dev/null
for ((i = 0; i < runs; i++)); do
  floor+=("$(time_to_window "$work/empty" "$bare")")
  empty+=("$(time_to_window "$work/empty")")
  large+=("$(time_to_window "$work/large")")
  if [ -n "$old_numbra" ]; then old+=("$(time_to_window "$work/empty" "$old_numbra")"); fi
done
m_empty=$(median "${empty[@]}")
m_large=$(median "${large[@]}")
m_floor=$(median "${floor[@]}")
awk -v e="$m_empty" -v l="$m_large" -v f="$m_floor" -v n="$runs" -v bytes="$(stat -c %s "$work/large/Kelvora/registry.reg")" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "numbra window shown, empty settings file:    %6d ms (median of %d)\n", e, n
  printf "numbra window shown, %d-byte settings file: %6d ms (median of %d)\n", bytes, l, n
  printf "ratio: %.2f (target <= 1.5); load average %s\n", l / e, load
  printf "bare Qt window of the same size shown:       %6d ms (median of %d)\n", f, n
  printf "ratio numbra (empty settings) / bare window: %.2f (target <= 1.5)\n", e / f
}'
if [ -n "$old_numbra" ]; then
  m_old=$(median "${old[@]}")
  awk -v e="$m_empty" -v o="$m_old" -v f="$m_floor" -v n="$runs" 'BEGIN {
    printf "other build (NUMBRA_OLD), empty settings:    %6d ms (median of %d)\n", o, n
    printf "ratio other build / bare window: %.2f; this build / other build: %.2f\n", o / f, e / o
  }'
fi
