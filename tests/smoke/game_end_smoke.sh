#!/usr/bin/env bash
# game_end_smoke.sh PROGRAM RUN_DIR -- the game in a real window under a private Xvfb, ended from
# outside while the title shows: by SIGINT (Ctrl+C), by SIGTERM, by SIGINT in a pause, by
# another X client destroying its window (XDestroyWindow), by killing its X connection
# (XKillClient) and by the X server going away. Each time the program must end its own way, as
# F10 ends it: the farewell line and status 0, and for a lost window a line on stderr that says
# what happened. One fresh Xvfb and program for each case.
set -euo pipefail
program=$(realpath "$1")
run_dir=$2
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT

# NAME|ACTION (evaluated with $app and $window set)|what stderr must say
cases=(
  'SIGINT|kill -INT "$app"|'
  'SIGTERM|kill -TERM "$app"|'
  'SIGINT in a pause|xdotool key Pause; sleep 0.5; kill -INT "$app"|'
  'window destroyed|xdotool windowclose "$window"|the window was destroyed by another program'
  'X connection killed|xdotool windowkill "$window"|the connection to the display was lost'
  'X server gone|stop_xvfb; XVFB_PID=|the connection to the display was lost'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name action said <<<"$entry"
  work=$(mktemp -d)
  start_xvfb
  start_game "$program" "$run_dir"
  picture_shown
  eval "$action"
  game_ended "$name" 30
  if [ -n "$said" ] && ! grep -q "$said; ending as F10 does" "$work/err.txt"; then
    echo "$name: stderr does not say \"$said\"" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  stop_xvfb
  rm -rf "$work"
  work=
  echo "ok: $name"
done
echo "game end smoke test passed"
