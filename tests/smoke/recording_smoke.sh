#!/usr/bin/env bash
# recording_smoke.sh PROGRAM HEADLESS RUN_DIR -- a recording made in a real window under a private
# Xvfb replays exactly on the headless host: the game played with xdotool for about a minute
# (a pause ended by a key, one by the focus lost ended by a click, then Tibbo steered from the
# window's own trace: under a ball firing until one has split, into one until a life is lost)
# with --record and --trace, ended with F10; then
# replayed twice by the headless game, each replay's trace equal to the window's, line for line,
# over every retrace the window went through. KEEP_SMOKE=1 keeps the files in $TMPDIR/smoke-kept
# (/tmp/smoke-kept without TMPDIR).
set -euo pipefail
program=$(realpath "$1")
headless=$(realpath "$2")
run_dir=$(realpath "$3")
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT

start_xvfb
start_game "$program" "$run_dir" --record "$work/rec.txt" --trace "$work/window.jsonl" \
  --scores "$work/high.scr"
picture_shown
xdotool key --delay 60 F1
sleep 5  # the round fades in

# A pause ended by a key that reaches no game (Right, which would move Tibbo), then one begun by
# the focus lost and ended by a click: the recording holds and resumes the replay where they did.
xdotool key Pause
sleep 1
xdotool key Right
sleep 0.5
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
sleep 1
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 320 240
sleep 0.3
xdotool click 1
sleep 0.5

# played LINES: whether the window's trace so far (its complete lines; the file is written in
# blocks, a few retraces behind) shows a ball split and a life lost in play; prints what it shows.
played() {
  python3 - "$work/window.jsonl" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
rows = [json.loads(line) for line in text[:text.rfind("\n") + 1].splitlines()]
playing = [r for r in rows if r["demo"] == 0 and r["ego_position"] is not None]
balls = max((r["balls"] for r in playing), default=0)
men = [r["men"] for r in playing]
lost = any(b < a for a, b in zip(men, men[1:]))
print(f"window: {len(rows)} retraces, at most {balls} balls, a life lost: {lost}")
sys.exit(0 if balls >= 2 and lost else 1)
PY
}

# next_move: what Tibbo does next, from the window's trace so far: until a ball has split he runs
# under the nearest ball, firing as he goes; then he runs into one until he has lost a life. With no Tibbo
# for 5 s (the game over, the title back) a new game is started. Prints a key for xdotool.
next_move() {
  python3 - "$work/window.jsonl" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
rows = [json.loads(line) for line in text[:text.rfind("\n") + 1].splitlines()]
playing = [r for r in rows if r["demo"] == 0 and r["ego_position"] is not None]
split = max((r["balls"] for r in playing), default=0) >= 2
recent = rows[-350:]
if len(rows) > 350 and all(r["ego_position"] is None for r in recent):
    print("F1")
    sys.exit()
last = rows[-1] if rows else None
tibbo = [c for c in last["cast"] if c["type"] == 2] if last else []
balls = [c for c in last["cast"] if c["type"] == 1] if last else []
if not tibbo or not balls:
    print("none")
    sys.exit()
centre = lambda c: c["x"] + c["w"] / 2
t = centre(tibbo[0])
target = min((centre(b) for b in balls), key=lambda x: abs(x - t))
if abs(target - t) > 12:
    print(("Left" if target < t else "Right") + ("" if split else "+fire"))
else:
    print("none" if split else "space")
PY
}

# Tibbo plays until a ball has split and he has lost a life, and at least 40 s have been played
# (at most 100 s).
start=$SECONDS
until { [ $((SECONDS - start)) -ge 40 ] && played >/dev/null; } || [ $((SECONDS - start)) -ge 100 ]; do
  move=$(next_move)
  case $move in
    Left | Right) xdotool keydown "$move" sleep 0.15 keyup "$move" ;;
    Left+fire | Right+fire) xdotool keydown "${move%+fire}" sleep 0.15 keyup "${move%+fire}" \
      key --delay 30 space ;;
    space) xdotool key --delay 30 space sleep 0.1 ;;
    F1) xdotool key --delay 60 F1 sleep 1 ;;
    *) sleep 0.1 ;;
  esac
done
xdotool key F10
game_ended "F10" 60
played || { echo "the window's play did not split a ball and lose a life" >&2; exit 1; }
for line in "down Pause" resume hold; do
  grep -q " $line\$" "$work/rec.txt" || { echo "the recording has no '$line' line" >&2; exit 1; }
done

for replay in 1 2; do
  mkdir "$work/replay$replay"
  cp "$run_dir"/*.znd "$work/replay$replay/"
  "$headless" --dir "$work/replay$replay" --replay "$work/rec.txt" --trace trace.jsonl \
    >"$work/replay$replay.out" 2>&1 || { cat "$work/replay$replay.out" >&2; exit 1; }
  if ! cmp -s "$work/window.jsonl" "$work/replay$replay/trace.jsonl"; then
    echo "headless replay $replay differs from the window's trace:" >&2
    cmp "$work/window.jsonl" "$work/replay$replay/trace.jsonl" >&2 || true
    diff <(cut -c1-400 "$work/window.jsonl") <(cut -c1-400 "$work/replay$replay/trace.jsonl") | head -6 >&2 || true
    exit 1
  fi
done
echo "window recording replayed exactly twice on the headless host ($(wc -l <"$work/window.jsonl") retraces)"
