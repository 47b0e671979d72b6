#!/usr/bin/env bash
# game_window_smoke.sh PROGRAM RUN_DIR -- the game in a real window under a private Xvfb: the
# title appears, F2 and Space walk through both instruction pages and back, F1 starts a game and
# its first round appears, Space fires a shot above Tibbo,
# Left and Right held move him (each seen in a screenshot), and F10 ends the program with status 0
# and the farewell line. KEEP_SMOKE=1 keeps the screenshots in $TMPDIR/smoke-kept
# (/tmp/smoke-kept without TMPDIR).
set -euo pipefail
program=$(realpath "$1")
run_dir=$2
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT

start_xvfb
start_game "$program" "$run_dir"

# differs A B X Y W H: whether the region differs between two screenshots.
differs() {
  local n
  n=$(compare -metric AE -fuzz 10% -extract "$5x$6+$3+$4" "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
  [ "${n%% *}" != "0" ]
}
# until_seen WHAT BASE X Y W H COMMAND...: runs COMMAND, then screenshots until the region
# differs from BASE (a few tries: the window is repainted at its own pace).
until_seen() {
  local what=$1 base=$2 x=$3 y=$4 w=$5 h=$6 i
  shift 6
  for i in 1 2 3 4 5 6; do
    "$@"
    shot now
    if differs "$base" now "$x" "$y" "$w" "$h"; then return 0; fi
    sleep 0.3
  done
  echo "not seen: $what" >&2
  exit 1
}

# tibbo_x NAME: the left edge of Tibbo in a screenshot (his cap and skin colours, which nothing
# else in the first round's play field has, searched along the floor), or -1.
tibbo_x() {
  convert "$work/$1.png" -crop 320x40+0+116 +repage -depth 8 txt:- |
    awk -F'[,:]' 'toupper($0) ~ /#(E73828|DB9665)/ { if (min == "" || $1 < min) min = $1 }
                  END { print (min == "" ? -1 : min) }'
}
# until_tibbo WHAT TEST VALUE COMMAND...: runs COMMAND, then screenshots until Tibbo's x passes
# the test (a few tries).
until_tibbo() {
  local what=$1 op=$2 value=$3 i x
  shift 3
  for i in 1 2 3 4 5 6; do
    "$@"
    sleep 0.2
    shot now
    x=$(tibbo_x now)
    if [ "$x" -ge 0 ] && [ "$x" "$op" "$value" ]; then return 0; fi
    sleep 1
  done
  echo "not seen: $what (last x $x)" >&2
  exit 1
}

# The title comes first; F1 starts a game: the title fades out, then the status bar's frame
# and the first round's picture fade in.
picture_shown
sleep 1
shot title
# F2: the first instruction page scrolls down into view; Space: the second; Space: the title.
until_seen "the first instruction page" title 0 0 320 200 xdotool key --delay 60 F2
sleep 2
shot instructions1
until_seen "the second instruction page" instructions1 0 0 320 200 xdotool key --delay 60 space
sleep 2
shot instructions2
until_seen "the title again" instructions2 0 0 320 200 xdotool key --delay 60 space
sleep 1
shot title_again
xdotool key --delay 60 F1
sleep 1.5  # the title's fade-out
picture_shown
sleep 3  # the fade-in ends and the player takes over
shot start

# Tibbo stands in the middle (his left edge at x 160). Space: a gloopet flies up above him.
[ "$(tibbo_x start)" -ge 150 ] && [ "$(tibbo_x start)" -le 170 ] || { echo "Tibbo not in the middle: $(tibbo_x start)" >&2; exit 1; }
until_seen "a shot above Tibbo" start 160 20 20 100 xdotool key --delay 60 space
# Left held: he runs to the left wall; Right held: to the right wall. (A ball may cost him a
# life meanwhile; the round then starts again and the next try runs him there.)
until_tibbo "Tibbo at the left wall" -lt 20 xdotool keydown Left sleep 2 keyup Left
until_tibbo "Tibbo at the right wall" -gt 280 xdotool keydown Right sleep 2 keyup Right

xdotool key F10
game_ended "F10" 60
echo "game window smoke test passed"
