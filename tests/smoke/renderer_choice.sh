#!/usr/bin/env bash
# renderer_choice.sh PROGRAM -- the window's renderer as the SDL host chooses it, in the display
# check program under a private Xvfb (whose OpenGL is Mesa's software rasterizer): by itself it
# takes the software path, --renderer software and --renderer accelerated are obeyed over the
# environment, each path shows the picture, and no run starts another process (strace, when it
# is installed, sees every clone; otherwise the children's CPU time in /proc must stay zero).
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
trap end_session EXIT
fail() {
  echo "renderer choice: $*" >&2
  exit 1
}

# Options first: no display is needed for these.
status=0
"$program" --renderer fast >/dev/null 2>"$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "--renderer fast: exit status $status, expected 2"
grep -q "unknown renderer 'fast'" "$work/err.txt" || fail "--renderer fast: $(head -1 "$work/err.txt")"
"$program" --help | grep -q -- "--renderer KIND" || fail "--help does not name --renderer"

start_xvfb
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
export SDL_AUDIODRIVER=dummy ZANDORO_VIDEO_DEBUG=1
# No session bus: the program must not start one (libdbus would, through dbus-launch).
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work"
export XDG_CONFIG_HOME="$work/config"  # no settings file: not the tester's
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
tracer=()
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  tracer=(strace -f -qq -e "trace=clone,clone3,fork,vfork" -o "$work/trace.txt")
fi

# run_check NAME EXPECTED_LINE_REGEX [ENV=VALUE...] -- [ARGS...]: one run of the check program.
run_check() {
  local name=$1 expected=$2
  shift 2
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  rm -f "$work/trace.txt"
  env "${settings[@]}" "${tracer[@]}" "$program" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  app=$!
  wait_for_line "$work/out.txt" "ready" 90 || { cat "$work/err.txt" >&2; fail "$name: not ready"; }
  local line
  line=$(grep "video: renderer" "$work/err.txt" || true)
  echo "$name: ${line#*: }"
  [[ "$line" =~ $expected ]] || fail "$name: expected /$expected/, got \"$line\""
  if [ ${#tracer[@]} -eq 0 ]; then  # the check program's own /proc entry: children waited for
    local stat
    stat=$(sed 's/^.*) //' "/proc/$app/stat")
    read -r -a fields <<<"$stat"
    if [ "${fields[13]}" != 0 ] || [ "${fields[14]}" != 0 ]; then fail "$name: a child process ran"; fi
  fi

  # The picture: the eight colour bars across the top, in the 4:3 letterbox.
  local window
  window=$(xdotool search --sync --name '^Zandoro$' | head -1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  import -window "$window" "$work/shot.png"
  local width height shown_w shown_h left top
  read -r width height < <(identify -format '%w %h\n' "$work/shot.png")
  shown_w=$width shown_h=$((width * 3 / 4))
  if [ "$shown_h" -gt "$height" ]; then shown_h=$height shown_w=$((height * 4 / 3)); fi
  left=$(((width - shown_w) / 2)) top=$(((height - shown_h) / 2))
  local expected_bars=(FF0000 00FF00 0000FF FFFF00 00FFFF FF00FF FFFFFF 828282) i x y got
  for i in 0 1 2 3 4 5 6 7; do
    x=$((left + (40 * i + 20) * shown_w / 320)) y=$((top + 20 * shown_h / 200))
    got=$(pixel_hex "$work/shot.png" "$x" "$y")
    near_colour "$got" "${expected_bars[$i]}" 6 || fail "$name: bar $i expected ${expected_bars[$i]}, got $got"
  done

  xdotool key F10
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "$name: exit status $status"; }
  grep -q "Thank you for playing Zandoro!" "$work/out.txt" || fail "$name: no farewell line"
  if [ ${#tracer[@]} -gt 0 ]; then  # threads are clones with CLONE_THREAD; anything else is a process
    local forks
    forks=$(grep -E '(^|[^_a-z])(clone3?|v?fork)\(' "$work/trace.txt" | grep -v CLONE_THREAD || true)
    [ -z "$forks" ] || fail "$name: another process was started: $forks"
  fi
}

# By itself, on Xvfb's software OpenGL: the accelerated renderer is looked at and let go.
run_check auto 'video: renderer software \(auto: ' --
# The option over the environment, both ways.
run_check software 'video: renderer software \(--renderer software\)$' SDL_RENDER_DRIVER=opengl -- \
  --renderer software
run_check accelerated 'video: renderer opengl(es2)? \(--renderer accelerated' \
  SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 -- --renderer=accelerated
[ ${#tracer[@]} -gt 0 ] && how="strace" || how="/proc children's times"
echo "renderer choice test passed (no other process, by $how)"
