#!/usr/bin/env bash
# window_smoke.sh PROGRAM -- the display check program in a real window under a private Xvfb:
# its picture is checked by pixel colours, a typed key must arrive as its scan codes, and F10
# must end it with status 0 and the farewell line; so must a SIGTERM (the close button's way),
# in a pause too.
set -euo pipefail
program=$1
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
trap end_session EXIT

start_xvfb
# The plain XShm path, as on a machine without a GPU; no sound device is needed.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config"  # no settings file: not the tester's
# Leaks inside the X and SDL libraries are theirs, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$program" >"$work/out.txt" 2>"$work/err.txt" &
app=$!
wait_for_line "$work/out.txt" "ready" 60
window=$(xdotool search --sync --name '^Zandoro$' | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

# The picture: eight colour bars across the top of a 320 x 200 display shown 4:3, letterboxed.
import -window "$window" "$work/shot.png"
read -r width height < <(identify -format '%w %h\n' "$work/shot.png")
shown_w=$width shown_h=$((width * 3 / 4))
if [ "$shown_h" -gt "$height" ]; then shown_h=$height shown_w=$((height * 4 / 3)); fi
left=$(((width - shown_w) / 2)) top=$(((height - shown_h) / 2))
expected=(FF0000 00FF00 0000FF FFFF00 00FFFF FF00FF FFFFFF 828282)
for i in 0 1 2 3 4 5 6 7; do
  x=$((left + (40 * i + 20) * shown_w / 320)) y=$((top + 20 * shown_h / 200))
  got=$(pixel_hex "$work/shot.png" "$x" "$y")
  if ! near_colour "$got" "${expected[$i]}" 6; then
    echo "bar $i at ($x, $y): expected ${expected[$i]}, got $got" >&2
    exit 1
  fi
done
# Outside the 4:3 picture the window is black.
if [ "$left" -gt 0 ]; then
  got=$(pixel_hex "$work/shot.png" 0 $((height / 2)))
  near_colour "$got" 000000 0 || { echo "letterbox not black: $got" >&2; exit 1; }
fi

# A key typed into the window arrives as its make and break codes.
xdotool key --delay 80 a
wait_for_line "$work/out.txt" "scan 0x1E" 10
wait_for_line "$work/out.txt" "scan 0x9E" 10

# F10 ends the program: exit status 0 and the farewell line.
xdotool key F10
status=0
wait "$app" || status=$?
app=
grep -q "scan 0x44" "$work/out.txt"
grep -q "Thank you for playing Zandoro!" "$work/out.txt" || { echo "no farewell line" >&2; cat "$work/out.txt" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; cat "$work/err.txt" >&2; exit 1; }

# SIGTERM takes the same way out, in a pause too.
"$program" >"$work/out.txt" 2>"$work/err.txt" &
app=$!
wait_for_line "$work/out.txt" "ready" 60
window=$(xdotool search --sync --name '^Zandoro$' | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Pause
sleep 0.5
kill -TERM "$app"
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && { echo "SIGTERM in a pause: still running 10 s later" >&2; exit 1; }
status=0
wait "$app" || status=$?
app=
grep -q "Thank you for playing Zandoro!" "$work/out.txt" || { echo "SIGTERM: no farewell line" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "SIGTERM: exit status $status" >&2; cat "$work/err.txt" >&2; exit 1; }
echo "window smoke test passed (${width}x${height} window)"
