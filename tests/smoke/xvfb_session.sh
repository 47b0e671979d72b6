# xvfb_session.sh -- sourced by the real-window tests: starts a private Xvfb server and offers
# helpers to read pixels of a window's screenshot, and end_session to clean up on exit.

start_xvfb() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      local i
      for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then return 0; fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
        sleep 0.1
      done
      kill "$XVFB_PID" 2>/dev/null || true
    fi
  done
  echo "cannot start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

# end_session: a window test's cleanup (trap it on EXIT): the program under test ($app) killed,
# Xvfb stopped, the work folder ($work) removed, copied first to $TMPDIR/smoke-kept (/tmp without
# TMPDIR) when KEEP_SMOKE is set.
end_session() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  if [ -n "${work:-}" ]; then
    [ -n "${KEEP_SMOKE:-}" ] && cp -r "$work" "${TMPDIR:-/tmp}/smoke-kept"
    rm -rf "$work"
  fi
}

# wait_for_line FILE TEXT SECONDS: waits until FILE has a line containing TEXT.
wait_for_line() {
  local i
  for i in $(seq 1 $(($3 * 10))); do
    if grep -q -- "$2" "$1" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for \"$2\" in $1" >&2
  return 1
}

# pixel_hex IMAGE X Y: the colour of one pixel as RRGGBB.
pixel_hex() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1
}

# near_colour HEX EXPECTED_HEX TOLERANCE: each channel within the tolerance.
near_colour() {
  local a=$1 b=$2 t=$3 i
  for i in 0 2 4; do
    local x=$((16#${a:$i:2})) y=$((16#${b:$i:2}))
    local d=$((x > y ? x - y : y - x))
    if [ "$d" -gt "$t" ]; then return 1; fi
  done
  return 0
}
