#!/usr/bin/env bash
# setup.sh -- installs the Debian packages the build and the tests need, if any is missing.
# Uses sudo when not run as root. Safe to run again: it installs only what is not there.
# --bench also installs what bench/compare.sh measures beside the game: stress-ng for the load,
# Chocolate Doom and Freedoom as a reference program.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev clang-format clang-tidy
  libsdl2-dev zlib1g-dev libpng-dev libsndfile1-dev libadplug-dev libspeexdsp-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev libxext-dev
  xvfb xdotool x11-utils imagemagick sox python3
  lintian appstream desktop-file-utils dpkg-dev man-db groff-base file gzip strace
)

for arg in "$@"; do
  case $arg in
    --bench) PACKAGES+=(stress-ng chocolate-doom freedoom) ;;
    *) echo "setup.sh: unknown option $arg (only --bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
