#!/bin/sh
# round_shots.sh -- a screenshot of every round in play, for looking at the art as a player sees
# it: each round's picture with its balls, Tibbo and the status bar, at the game's 320 x 200 and
# at the window's 4:3 (960 x 720), and all eight on one sheet.
# Usage: round_shots.sh BUILD_DIR OUT_DIR
#
# A game is started from the title with F1. Round 1 is shot as it is played; every later round
# is reached by ending the one before it at once (its round number set one short of the round
# before, its balls to none), which plays the bonus and "Get Ready!" and starts it. The boss's
# round is the eighth.
set -eu
[ $# -eq 2 ] || { echo "usage: round_shots.sh BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
headless="$build/tools/headless/zandoro-headless"
[ -x "$headless" ] || { echo "round_shots.sh: no $headless; build first" >&2; exit 1; }
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
printf '7 down F1\n72 up F1\n' >"$keys"

for round in 1 2 3 4 5 6 7 8; do
  if [ "$round" -eq 1 ]; then
    set -- --shot "400:$out/round-$round.png"
  else
    set -- --poke "240:round=$((round - 2))" --poke 240:balls=0 --shot "860:$out/round-$round.png"
  fi
  "$headless" --dir "$build" --keys "$keys" --frames 861 --no-sound-card "$@" >/dev/null
  convert "$out/round-$round.png" -sample '960x720!' "$out/round-$round-window.png"
done
montage "$out"/round-[1-8].png -tile 4x2 -geometry 320x200+2+2 "$out/rounds.png"
echo "round_shots.sh: $out/round-{1..8}.png, round-N-window.png (960 x 720) and rounds.png"
