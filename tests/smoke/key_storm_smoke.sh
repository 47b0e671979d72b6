#!/usr/bin/env bash
# key_storm_smoke.sh PROGRAM RUN_DIR -- the game in a real window under a private Xvfb, sent a
# storm of 10,000 key events through XTest (5,000 taps of X and Z in turn, a millisecond apart)
# on the title, then F10. The program must honour F10 and end its own way (the farewell, status
# 0), and no key event may have waited in the queue for more than a few retraces, as its
# ZANDORO_INPUT_DEBUG line counts them (the hold of 30 ms a press had would keep F10 waiting for
# minutes behind such a storm). Between the server and SDL a few events may be lost at that pace
# (more when they are sent closer): nine in ten must reach the game. The watchdog on the end is
# generous: the storm itself takes several seconds to send.
set -euo pipefail
program=$(realpath "$1")
run_dir=$2
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT

# The longest wait allowed: the three retraces a key event may wait, the retraces its ends fall
# in, and room for a busy machine.
max_wait=10

start_xvfb
export ZANDORO_INPUT_DEBUG=1
start_game "$program" "$run_dir"
picture_shown
xdotool key --delay 1 $(for i in $(seq 1 2500); do echo x z; done)
xdotool key F10
game_ended "F10 after the storm" 60

line=$(grep "input: " "$work/err.txt") || { echo "no input figures" >&2; cat "$work/err.txt" >&2; exit 1; }
echo "$line"
events=$(sed -n 's/.*input: \([0-9]*\) key events.*/\1/p' <<<"$line")
wait=$(sed -n 's/.*the longest wait \([0-9]*\) retraces.*/\1/p' <<<"$line")
[ "$events" -ge 9000 ] || { echo "only $events key events reached the game" >&2; exit 1; }
[ "$wait" -le "$max_wait" ] || { echo "a key event waited $wait retraces" >&2; exit 1; }
echo "key storm smoke test passed"
