#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format writes, and names each such file. Each
# file is held to the .clang-format nearest to it, as `clang-format -i` finds it (the example
# skin's sources are left to their authors). Without arguments it checks every .cpp and .h that git tracks (the
# files `make format` formats); with arguments, the files named. Outside a git checkout and
# without arguments it fails: there is nothing it could vouch for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
formatter=${CLANG_FORMAT:-clang-format}

if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  if ! listed=$(git -C "$root" ls-files -- '*.cpp' '*.h'); then
    echo "check-format: $root is no git checkout; name the files to check" >&2
    exit 2
  fi
  cd "$root"
  mapfile -t files <<<"$listed"
fi
if [ ${#files[@]} -eq 0 ] || [ -z "${files[0]}" ]; then
  echo "check-format: no files to check" >&2
  exit 2
fi

for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then
    echo "check-format: $f: no such file" >&2
    exit 2
  fi
done

# One run for all files; each difference is reported as "FILE:LINE:COLUMN: error: ...".
if output=$("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files as clang-format writes them"
  exit 0
fi
mapfile -t differ < <(sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<<"$output" | sort -u)
if [ ${#differ[@]} -eq 0 ] || [ -z "${differ[0]}" ]; then
  echo "$output" >&2
  echo "check-format: $formatter failed" >&2
  exit 2
fi
for f in "${differ[@]}"; do echo "differs from clang-format: $f"; done
echo "check-format: ${#differ[@]} of ${#files[@]} files differ; \`make format\` formats them" >&2
exit 1
