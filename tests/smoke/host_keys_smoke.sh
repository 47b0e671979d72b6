#!/usr/bin/env bash
# host_keys_smoke.sh PROGRAM HEADLESS RUN_DIR -- the window host's own keys under a private Xvfb:
# PrintScreen and F12 save a screenshot (both files, 320 x 200 and 1280 x 960, under
# $XDG_PICTURES_DIR/zandoro), its picture one the headless game shows on its title at some
# retrace (pixel-exact) and its 4:3 file that picture scaled; neither key reaches the game. Pause
# and a focus loss show the paused look ("Zandoro (paused)", the picture dimmed, white text in
# the middle); the key that resumes never reaches the game (F1 starts no game), regaining the
# focus alone does not resume, a click does; --no-pause-on-focus-loss plays on. KEEP_SMOKE=1
# keeps the pictures in $TMPDIR/smoke-kept (/tmp/smoke-kept without TMPDIR).
set -euo pipefail
program=$(realpath "$1")
headless=$(realpath "$2")
run_dir=$3
here=$(dirname "$0")
work=$(mktemp -d)
. "$here/xvfb_session.sh"
. "$here/game_session.sh"
trap end_session EXIT
fail() { echo "$*" >&2; cat "$work/err.txt" >&2; exit 1; }

# The headless title over one whole turn of its palette cycle (47 steps of three retraces), one
# picture a retrace.
mkdir "$work/headless"
cp "$run_dir"/*.znd "$work/headless/"
shots=()
for r in $(seq 200 341); do shots+=(--shot "$r:title-$r.png"); done
"$headless" --dir "$work/headless" --frames 342 "${shots[@]}" >/dev/null
# digest PNG: its pixels' checksum.
digest() { convert "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
for f in "$work"/headless/title-*.png; do digest "$f"; done | sort -u >"$work/title-digests.txt"

# name_is TEXT: waits (a few seconds) for the window's title to be TEXT.
name_is() {
  local i name=
  for i in $(seq 1 30); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [ "$name" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window title \"$name\", not \"$1\""
}
# saved_pairs: how many screenshots the program said it saved.
saved_pairs() { grep -c "screenshot saved to" "$work/err.txt" || true; }
# mean IMAGE X Y W H: the region's mean brightness, 0 to 1.
mean() { convert "$1" -crop "$4x$5+$2+$3" -colorspace Gray -format '%[fx:mean]' info:; }
# bright IMAGE X Y W H: how many nearly white pixels the region has.
bright() {
  convert "$1" -crop "$4x$5+$2+$3" -colorspace Gray -threshold 90% -format '%[fx:mean*w*h]' info: |
    cut -d. -f1
}
# looks_paused NAME: the window shows the paused look (a screenshot $work/NAME.png, against the
# title shot): its middle dimmed, white text across it.
looks_paused() {
  shot "$1"
  awk -v a="$(mean "$work/$1.png" 0 150 320 50)" -v b="$(mean "$work/title.png" 0 150 320 50)" \
    'BEGIN { exit !(a < 0.7 * b) }' || fail "$1: the picture is not dimmed"
  [ "$(bright "$work/$1.png" 88 88 144 24)" -gt 200 ] || fail "$1: no \"PAUSED\" in the middle"
}
# on_title NAME: the window shows the title, not paused and no game begun (the title's bottom
# panel, which the palette cycle leaves alone, as in the first title shot).
on_title() {
  shot "$1"
  local n
  n=$(compare -metric AE -fuzz 10% -extract 320x60+0+135 "$work/title.png" "$work/$1.png" null: 2>&1 || true)
  [ "${n%% *}" -lt 200 ] || fail "$1: not the title ($n pixels differ)"
}

export XDG_PICTURES_DIR="$work/pictures"
start_xvfb
start_game "$program" "$run_dir"
picture_shown
sleep 0.5
shot title

# PrintScreen, then F12: a pair each.
for key in Print F12; do
  before=$(saved_pairs)
  xdotool key "$key"
  for i in $(seq 1 50); do [ "$(saved_pairs)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(saved_pairs)" -gt "$before" ] || fail "$key: no screenshot"
done
# Pause at once (the title's idle count stands still in a pause; left alone for six seconds it
# would start a demonstration): the paused look. The files are looked at meanwhile. F1 resumes
# and starts no game.
xdotool key Pause
name_is "Zandoro (paused)"
looks_paused paused
mapfile -t raws < <(ls "$work/pictures/zandoro/"zandoro-*.png | grep -v -- '-4x3\.png$')
[ "${#raws[@]}" = 2 ] || fail "expected two screenshots, found: ${raws[*]}"
for raw in "${raws[@]}"; do
  wide=${raw%.png}-4x3.png
  [ "$(identify -format '%wx%h' "$raw")" = 320x200 ] || fail "$raw: not 320 x 200"
  [ "$(identify -format '%wx%h' "$wide")" = 1280x960 ] || fail "$wide: not 1280 x 960"
  grep -qx "$(digest "$raw")" "$work/title-digests.txt" ||
    fail "$raw: not a picture the headless title shows"
  python3 "$here/wide_shot_check.py" "$raw" "$wide" || fail "$wide: not the picture scaled"
done

xdotool key F1
name_is "Zandoro"
sleep 1.5  # a game would have faded the title out by now
on_title after_pause
# F2 and Esc: the instructions and back, the title's idle count begun again.
xdotool key F2
sleep 1
xdotool key Escape
sleep 1

# The focus lost (to the root window): the paused look; the focus back: still paused; a key
# resumes, reaching no game; then the focus lost again and a click resumes.
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xdotool windowfocus "$root"
name_is "Zandoro (paused)"
sleep 0.3
looks_paused focus_lost
xdotool windowfocus --sync "$window"
sleep 0.5
name_is "Zandoro (paused)"
xdotool key F1
name_is "Zandoro"
sleep 1.5
on_title after_focus
xdotool windowfocus "$root"
name_is "Zandoro (paused)"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 320 240
sleep 0.3
xdotool click 1
name_is "Zandoro"

xdotool key F10
game_ended "F10" 60

# --no-pause-on-focus-loss: the focus lost and the game plays on.
start_game "$program" "$run_dir" --no-pause-on-focus-loss
picture_shown
xdotool windowfocus "$root"
sleep 1
[ "$(xdotool getwindowname "$window")" = "Zandoro" ] || fail "paused despite --no-pause-on-focus-loss"
xdotool windowfocus --sync "$window"
xdotool key F10
game_ended "F10 after the focus came back" 60
echo "host keys smoke test passed"
