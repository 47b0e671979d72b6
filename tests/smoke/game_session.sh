# game_session.sh -- sourced by the tests of the game in a real window, after xvfb_session.sh:
# start_game starts it under the private Xvfb, shot takes its window's picture, picture_shown
# waits for one that is not black, game_ended checks that it ended its own way.

# start_game PROGRAM RUN_DIR [OPTION...]: copies the data into $work and starts the program
# there ($app), its window 640 x 480 ($window, focused), its output in $work/out.txt and
# $work/err.txt, the high-score table under $work/share, the settings file under $work/config,
# the plain XShm path and no sound device.
start_game() {
  local program=$1 run_dir=$2
  shift 2
  cp "$run_dir"/*.znd "$work/"
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
  export XDG_DATA_HOME="$work/share"  # the table goes there, not into the tester's home
  export XDG_CONFIG_HOME="$work/config"  # the settings a test writes there, not the tester's
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  (cd "$work" && exec "$program" --window 640x480 "$@") >"$work/out.txt" 2>"$work/err.txt" &
  app=$!
  window=$(timeout 30 xdotool search --sync --name "^Zandoro$" | head -1) ||
    { echo "no window" >&2; cat "$work/out.txt" "$work/err.txt" >&2; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# shot NAME: a screenshot of the window scaled to the game's 320 x 200 pixels, $work/NAME.png.
shot() {
  import -window "$window" "$work/raw.png"
  convert "$work/raw.png" -filter point -resize '320x200!' "$work/$1.png"
}

# picture_shown: waits for a picture that is not black (a few seconds at most), $work/start.png.
picture_shown() {
  local i
  for i in $(seq 1 40); do
    sleep 0.5
    shot start
    [ "$(convert "$work/start.png" -format '%[fx:mean>0.05]' info:)" = 1 ] && return 0
  done
  echo "blank screen" >&2
  exit 1
}

# game_ended WHAT SECONDS: waits for the program to end (failing after SECONDS, a watchdog) and
# checks that it ended its own way, as F10 ends it: status 0 and the farewell line.
game_ended() {
  local i status=0
  for i in $(seq 1 $(($2 * 10))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then echo "$1: still running after $2 s" >&2; exit 1; fi
  wait "$app" || status=$?
  app=
  grep -q "Thank you for playing Zandoro!" "$work/out.txt" ||
    { echo "$1: no farewell line" >&2; cat "$work/out.txt" "$work/err.txt" >&2; exit 1; }
  [ "$status" -eq 0 ] || { echo "$1: exit status $status" >&2; cat "$work/err.txt" >&2; exit 1; }
}
