# The verdict line of a row printed by a shell script, as bench_rows.h prints it:
# "row NAME: VALUE (target <= TARGET) ok" or the same line ending in "MISSED". A value that is
# not a number misses.
# Usage: bench_row NAME VALUE TARGET [UNIT]
bench_row() {
  awk -v n="$1" -v v="$2" -v t="$3" -v u="${4:-}" 'BEGIN {
    number = v ~ /^[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/
    printf "row %s: %.3f%s (target <= %.3f%s) %s\n", n, v, u, t, u, (number && v + 0 <= t + 0) ? "ok" : "MISSED"
  }'
}

# The median of the numbers given, one per argument.
bench_median() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

# The median of the ratios a[i] / b[i] of rounds measured in turn; the two lists are given as
# two strings of numbers separated by spaces.
bench_median_ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
    print (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
  }'
}
