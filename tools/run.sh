#!/usr/bin/env bash
# Starts what `make run` starts, from the given build folder: the game, or the program named as
# the second argument (`make maskwright`). The build has LeakSanitizer on; the leaks it would
# report at every normal end are inside system libraries (the tests' suppressions, no more), so
# a player's quit ends with status 0 and prints nothing of them.
set -euo pipefail
build=${1:-build}
program=${2:-numbra}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$build/bin/$program"
