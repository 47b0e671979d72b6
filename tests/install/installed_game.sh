# installed_game.sh -- sourced by the install tests (after xvfb_session.sh, with $work set):
# runs an installed game the way a user does and checks what it leaves behind.

export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

fail() {
  echo "$*" >&2
  exit 1
}

# listing DIR: every file and folder under DIR with its size, mode and modification time.
listing() { (cd "$1" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }

# run_game PROGRAM NAME: runs the game from a fresh empty folder with a fresh empty HOME until
# its window is up, then presses F10. Leaves the status in $status and the output in
# $work/NAME.out and $work/NAME.err; $home and $folder are the run's HOME and folder.
run_game() {
  local program=$1 name=$2 window
  home=$(mktemp -d "$work/home.XXXXXX")
  folder=$(mktemp -d "$work/folder.XXXXXX")
  (cd "$folder" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
     -u XDG_STATE_HOME -u ZANDORO_DATA HOME="$home" "$program" --window 640x480) \
    >"$work/$name.out" 2>"$work/$name.err" &
  app=$!
  window=$(timeout 30 xdotool search --sync --name "^Zandoro$" | head -1) ||
    { cat "$work/$name.out" "$work/$name.err" >&2; fail "$name: no window"; }
  sleep 2  # the title fades in
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key F10
  status=0
  wait "$app" || status=$?
  app=
}

# check_run NAME: what every run of the installed game must leave.
check_run() {
  local name=$1
  [ "$status" -eq 0 ] || { cat "$work/$name.err" >&2; fail "$name: exit status $status"; }
  grep -q "Thank you for playing Zandoro!" "$work/$name.out" ||
    { cat "$work/$name.out" "$work/$name.err" >&2; fail "$name: no farewell line"; }
  local scores=$home/.local/share/zandoro/high.scr
  [ -f "$scores" ] || fail "$name: no $scores; HOME holds: $(cd "$home" && find . -type f)"
  [ "$(stat -c %s "$scores")" -eq 220 ] || fail "$name: high.scr is $(stat -c %s "$scores") bytes"
  [ -z "$(ls -A "$folder")" ] || fail "$name: files written into the current folder: $(ls -A "$folder")"
}

