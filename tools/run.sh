#!/usr/bin/env bash
# Starts what `make run` starts, from the given build folder: the game.
set -euo pipefail
build=${1:-build}
exec "$build/bin/numbra"
