#!/usr/bin/env bash
# Starts what `make run` starts, from the given build folder.
set -euo pipefail
build=${1:-build}
sample=000000010400000000020000000000050407008000300001090000300400200050100000000806000
echo "$sample" | "$build/bin/numbra-tool" solve
