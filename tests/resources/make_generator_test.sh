#!/usr/bin/env bash
# The project configured in a folder of its own with CMake's default generator, Unix Makefiles,
# which makes no folder for a command's output: the generated headers must be made all the same.
# Usage: make_generator_test.sh SOURCE_DIR TARGET...
set -euo pipefail
source=$1
shift
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cmake -S "$source" -B "$tree" -G "Unix Makefiles" -DNUMBRA_BUILD_GUI=OFF -DNUMBRA_BUILD_TESTS=OFF \
  -DNUMBRA_BUILD_BENCH=OFF >/dev/null
for target in "$@"; do
  cmake --build "$tree" --target "$target" -j 2
done
test -s "$tree/generated/resources/text_ids.h"
