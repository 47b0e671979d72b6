#!/usr/bin/env bash
# name_entry_signal_smoke.sh PROGRAM RUN_DIR -- SIGINT in the name entry of the game in a real
# window under a private Xvfb, with a high-score table of empty places (an empty high.scr: every
# score makes it). Space is tapped until a game has scored and ended and the name entry shows (a
# game that ends without a score shows the table and the title, and Space starts the next).
# Then, at a person's speed, Backspace clears what Space typed and a name is typed:
#   - the first game: "Zan" and Enter; the table shows, and high.scr then holds the whole table
#     with "Zan" in place 1: every letter came, in order;
#   - the next game: "Jo", and SIGINT in the name entry: the program ends its own way, as F10
#     there does (the farewell, status 0), and high.scr is as the first save left it.
set -euo pipefail
program=$(realpath "$1")
run_dir=$2
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT

# top_black NAME: whether the top 60 rows of a screenshot are black (the name entry's cleared
# page; the title, a round and the table have pictures or text there).
top_black() {
  [ "$(convert "$work/$1.png" -crop 320x60+0+0 +repage -colorspace gray -format '%[fx:maxima<0.02]' info:)" = 1 ]
}
# prompt_shown NAME: the name entry's box in the middle of a cleared page.
prompt_shown() {
  top_black "$1" && ! near_colour "$(pixel_hex "$work/$1.png" 100 92)" 000000 8
}

# to_name_entry: taps Space (ten times a second) until the name entry shows, for 300 s at most.
to_name_entry() {
  local i
  for i in $(seq 1 300); do
    xdotool key --repeat 10 --delay 100 space
    shot now
    if prompt_shown now; then
      sleep 0.5
      shot now
      prompt_shown now && return 0
    fi
  done
  echo "no name entry" >&2
  exit 1
}

# name_typed TEXT: Backspace over what Space typed, then TEXT, a key every 150 ms.
name_typed() {
  xdotool key --delay 150 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace BackSpace
  xdotool type --delay 150 "$1"
}

work=$(mktemp -d)
: >"$work/high.scr"
start_xvfb
start_game "$program" "$run_dir" --scores "$work/high.scr"
picture_shown

to_name_entry
name_typed Zan
xdotool key Return
for i in $(seq 1 50); do  # the table fades up, its title at the top
  sleep 0.2
  shot now
  top_black now || break
done
top_black now && { echo "no table after the name" >&2; exit 1; }
[ "$(stat -c %s "$work/high.scr")" = 220 ] || { echo "high.scr is not a whole table" >&2; exit 1; }
first=$(head -c 9 "$work/high.scr" | tr -d '\0')
[ "$first" = Zan ] || { echo "place 1 is \"$first\", not Zan" >&2; exit 1; }
cp "$work/high.scr" "$work/saved.scr"
echo "ok: the name typed and saved"

to_name_entry
name_typed Jo
sleep 0.5
kill -INT "$app"
game_ended "SIGINT in the name entry" 30
cmp -s "$work/high.scr" "$work/saved.scr" || { echo "high.scr changed" >&2; exit 1; }
echo "ok: SIGINT in the name entry"
echo "name entry signal smoke test passed"
