#!/usr/bin/env bash
# layering_check.sh SOURCE_DIR -- fails if a layer above the platform reaches past host.h: names
# SDL (only the SDL host may know it is there), includes any other header of platform/, or does
# its own file calls (they go through the host's). A folder it checks that is missing fails too.
set -euo pipefail
cd "$1"
layers=(game engine toolkit)
failed=0
for d in "${layers[@]}" platform/include; do
  if [ ! -d "$d" ]; then
    echo "missing folder: $d" >&2
    failed=1
  fi
done
[ -f platform/include/host.h ] || { echo "missing platform/include/host.h" >&2; exit 1; }
[ "$failed" -eq 0 ] || exit 1

# Prints the hits of grep -E pattern (with any further grep options) in the layers under a
# heading, and marks the check failed.
report() {
  local heading=$1 pattern=$2 hits
  shift 2
  if hits=$(grep -rn -E "$@" -e "$pattern" "${layers[@]}"); then
    echo "$heading:" >&2
    echo "$hits" >&2
    failed=1
  fi
}

report "SDL is mentioned above the platform layer" 'sdl' -i

# Every header platform/ holds but host.h, by name.
names=$(find platform -name '*.h' ! -path platform/include/host.h -printf '%f\n' | sort -u |
  sed 's/[.]/[.]/g' | paste -sd '|' -)
[ -n "$names" ] && report "a platform header other than host.h is included above the platform" \
  "#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?($names)[\">]"

report "file calls of the system's own are made above the platform" \
  '#[[:space:]]*include[[:space:]]*<(fcntl|unistd|sys/stat)[.]h>|(^|[^.>[:alnum:]_])open[[:space:]]*\('

[ "$failed" -eq 0 ] || exit 1
echo "only host.h of the platform above it: no SDL, no other platform header, no own file calls"
