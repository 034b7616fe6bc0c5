#!/bin/bash
# Makes the built-in puzzles 121..199 of the string table with the engine's own grid generator
# and reducer, and writes them into resources/strings.txt directly after puzzle 120. The seeds
# are fixed and the reducer runs on its counted clock, so every run writes the same puzzles.
#   tools/make-builtin-puzzles.sh [build folder]      (default: build; needs bin/numbra-tool)
# Each puzzle has 22 to 29 givens, is solved by the logic solver from its givens, needs at
# least as many solver steps as puzzle 120, and is no variant (symmetry and digit shift) of
# puzzle 120 or of another one; they are ordered by step count, easy to hard.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/bin/numbra-tool
strings=$root/resources/strings.txt
first_id=120
count=79
[ -x "$tool" ] || { echo "no $tool: build the target numbra-tool first" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

first=$(sed -nE "s/^$first_id \"([0-9]{81})\"\$/\\1/p" "$strings")
[ -n "$first" ] || { echo "$strings: no puzzle $first_id" >&2; exit 1; }
first_steps=$(echo "$first" | "$tool" solve | cut -d' ' -f2)

# Candidates: full reducer searches for the hardest puzzles and for few givens with many
# steps, and single reducer attempts (the bisection and the drop pass on one random order),
# which spread towards the easier end.
{
  "$tool" reduce 40 --target 2 --seed 1201 | cut -d' ' -f1
  "$tool" reduce 40 --target 0 --seed 1202 | cut -d' ' -f1
  "$tool" corpus 200 --seed 1203
} | grep -xE '[0-9]{81}' >"$tmp/candidates"

# Puzzle, step count and givens; only solved puzzles in range.
"$tool" solve <"$tmp/candidates" | paste -d' ' "$tmp/candidates" - | awk -v min="$first_steps" '
  $3 != "?" && $3 >= min {
    givens = 81 - gsub(/0/, "0", $1)
    if (givens >= 22 && givens <= 29) print $1, $3
  }' >"$tmp/scored"

# Variants: the duplicate search names the first entry of the list that the line is a variant
# of; a puzzle is kept when that is itself, and puzzle 120 heads the list.
{
  echo "$first"
  cut -d' ' -f1 "$tmp/scored"
} >"$tmp/list"
"$tool" find "$tmp/list" <"$tmp/list" | tail -n +2 | paste -d' ' "$tmp/scored" - |
  awk '$3 == NR { print $1, $2 }' >"$tmp/unique"

# Easy to hard, then evenly spaced picks over the whole range of steps.
sort -k2,2n -k1,1 "$tmp/unique" | awk -v n="$count" -v id="$first_id" '
  { p[NR - 1] = $1 }
  END {
    if (NR < n) { printf "only %d usable puzzles, %d needed\n", NR, n > "/dev/stderr"; exit 1 }
    for (k = 0; k < n; ++k) {
      i = n > 1 ? int(k * (NR - 1) / (n - 1) + 0.5) : 0
      printf "%d \"%s\"\n", id + 1 + k, p[i]
    }
  }' >"$tmp/block"

# The table with the old texts 121..199 replaced by the new block.
awk -v id="$first_id" -v block="$tmp/block" '
  $0 ~ "^" id " \"" { print; while ((getline line < block) > 0) print line; next }
  /^(12[1-9]|1[3-9][0-9]) "/ { next }
  { print }' "$strings" >"$tmp/strings.txt"
mv "$tmp/strings.txt" "$strings"
echo "puzzles $((first_id + 1))..$((first_id + count)) written to $strings"
