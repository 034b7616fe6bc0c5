#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, and the ones named as arguments (e.g. the
# benchmark's reference solver). Apt is touched only when something is missing. While another
# apt or dpkg holds its lock, the script waits for it, at most NUMBRA_APT_LOCK_WAIT seconds
# (default 600). A package that could not be installed is named, and the script fails.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-multimedia-dev qt6-translations-l10n qt6-qpa-plugins
  libxkbcommon-dev libxkbcommon-x11-dev libx11-dev libxext-dev libxtst-dev libxcb1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  xvfb xauth xdotool x11-utils x11-xkb-utils libxcb-xkb-dev libxcb-damage0-dev openbox
  qt6-wayland weston desktop-file-utils
  fonts-liberation2 fonts-lato
  libuemf-dev emf2svg librsvg2-bin python3
  python3-pil netpbm
  poppler-utils cups-client printer-driver-cups-pdf
)

lock_wait=${NUMBRA_APT_LOCK_WAIT:-600}

say() { echo "install-deps: $*" >&2; }

# Prints those of the names that are not installed, one query for all of them.
not_installed() {
  local -A present=()
  local p
  while read -r p; do present[$p]=1; done < <(
    dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
      awk '$2 == "install" && $4 == "installed" { print $1 }' || true)
  for p in "$@"; do
    if [ -z "${present[$p]:-}" ]; then echo "$p"; fi
  done
}

# Apt's own messages are matched below, so they must come untranslated.
export LC_ALL=C DEBIAN_FRONTEND=noninteractive

mapfile -t missing < <(not_installed "${PACKAGES[@]}" "$@")
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
say "missing: ${missing[*]}"

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    say "not root and no sudo: install these packages as root: ${missing[*]}"
    exit 1
  fi
  SUDO=(sudo)
fi

# Runs apt-get with the arguments; while another package manager holds the lock it tries again
# each second until the wait is over.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) log waited=0
  log=$(mktemp)
  while true; do
    if "${SUDO[@]}" apt-get -q "$@" 2>"$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 0
    fi
    if grep -qiE "could not get lock|unable to (acquire|lock)" "$log" && [ $SECONDS -lt $deadline ]; then
      if [ $waited -eq 0 ]; then say "another package manager is at work; waiting up to ${lock_wait} s"; fi
      waited=1
      sleep 1
      continue
    fi
    cat "$log" >&2
    if grep -qiE "could not get lock|unable to (acquire|lock)" "$log"; then
      say "another package manager still held its lock after ${lock_wait} s"
    fi
    rm -f "$log"
    return 1
  done
}

if ! apt_get update; then
  say "apt-get update failed; these packages were not installed: ${missing[*]}"
  exit 1
fi

# A name the package lists do not know would make apt refuse the whole install: those are
# named, the others are installed.
# One query for all of them: each takes apt-cache a second or more. Its answer is read to the
# end (awk, not an early-quitting grep): a reader that left apt-cache writing into a closed pipe
# would make its status a SIGPIPE one, and under pipefail every name would count as unknown.
with_candidate() {
  apt-cache policy "$@" 2>/dev/null |
    awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
         /^  Candidate: [^(]/ { print name }' || true
}
declare -A candidate=()
while read -r p; do candidate[$p]=1; done < <(with_candidate "${missing[@]}")
unknown=()
known=()
for p in "${missing[@]}"; do
  if [ -n "${candidate[$p]:-}" ]; then known+=("$p"); else unknown+=("$p"); fi
done

if [ ${#known[@]} -gt 0 ]; then
  apt_get install -y --no-install-recommends "${known[@]}" || true
fi

failed=()
if [ ${#known[@]} -gt 0 ]; then mapfile -t failed < <(not_installed "${known[@]}"); fi
for p in "${unknown[@]}"; do say "no package named $p in the package lists"; done
for p in "${failed[@]}"; do say "could not install $p"; done
if [ ${#unknown[@]} -gt 0 ] || [ ${#failed[@]} -gt 0 ]; then
  exit 1
fi
