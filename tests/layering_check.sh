#!/usr/bin/env bash
# layering_check.sh SOURCE_DIR -- fails if the layers above the platform mention SDL: only the
# SDL host may know it is there.
set -euo pipefail
cd "$1"
dirs=()
for d in game engine toolkit; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -gt 0 ] || exit 0
if hits=$(grep -rn -i 'sdl' "${dirs[@]}"); then
  echo "SDL is mentioned above the platform layer:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "no SDL above the platform layer"
