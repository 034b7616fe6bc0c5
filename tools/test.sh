#!/usr/bin/env bash
# Runs what `make test` runs, in the given build folder with the given number of jobs: every
# test once, each shown on one short line, CTest's summary last.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
jobs=${2:-$(nproc)}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$jobs" |
  python3 "$here/ctest_lines.py"
