#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Idempotent: packages that are
# already present are skipped without touching apt.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-multimedia-dev qt6-translations-l10n qt6-qpa-plugins
  libxkbcommon-dev libxkbcommon-x11-dev libx11-dev libxext-dev libxtst-dev libxcb1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  xvfb xauth xdotool x11-utils x11-xkb-utils libxcb-xkb-dev openbox
  fonts-liberation2 fonts-lato
  libuemf-dev emf2svg librsvg2-bin python3
  python3-pil netpbm
  poppler-utils cups-client cups-pdf
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Extra packages asked for by the caller (e.g. the benchmark's reference solver).
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
