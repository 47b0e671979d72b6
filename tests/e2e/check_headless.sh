#!/usr/bin/env bash
# check_headless.sh PROGRAM -- the display check program on the headless host: the scripted keys
# reach it as scan codes, the captured picture has the exact colours, F10 ends it with status 0.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../smoke/xvfb_session.sh"

cat >"$work/keys.txt" <<'KEYS'
# press and release A, then F10
400 down A
401 up A
420 down F10
KEYS
status=0
"$program" --frames 2000 --keys "$work/keys.txt" --shot "410:$work/shot.png" >"$work/out.txt" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
for line in ready "scan 0x1E" "scan 0x9E" "scan 0x44" "Thank you for playing Zandoro!"; do
  grep -q -- "$line" "$work/out.txt" || { echo "missing \"$line\"" >&2; cat "$work/out.txt" >&2; exit 1; }
done
# The bars, exactly: 6-bit values scaled to 8 bits.
expected=(FF0000 00FF00 0000FF FFFF00 00FFFF FF00FF FFFFFF 828282)
for i in 0 1 2 3 4 5 6 7; do
  got=$(pixel_hex "$work/shot.png" $((40 * i + 20)) 20)
  [ "$got" = "${expected[$i]}" ] || { echo "bar $i: expected ${expected[$i]}, got $got" >&2; exit 1; }
done
echo "headless check passed"
