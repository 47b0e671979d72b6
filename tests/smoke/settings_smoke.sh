#!/usr/bin/env bash
# settings_smoke.sh PROGRAM RUN_DIR -- the settings file in the real game under a private Xvfb:
# with "scale = sharp" in the file, an 800 x 600 window shows the picture at whole-number
# factors (2 x 2, 640 x 400, centred): black borders all round, every game pixel a block of 2 x 2
# hard pixels, on the software path and on the accelerated renderer; --save-settings writes the
# run's settings into the file. KEEP_SMOKE=1 keeps the screenshots in $TMPDIR/smoke-kept.
set -euo pipefail
program=$(realpath "$1")
run_dir=$2
work=$(mktemp -d)
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/game_session.sh"
trap end_session EXIT
fail() {
  echo "settings smoke: $*" >&2
  exit 1
}

# count_non_black IMAGE GEOMETRY: the pixels of the region that are not black.
count_non_black() {
  convert "$1" -crop "$2" +repage -fill white +opaque black -fill black -opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}

start_xvfb
export ZANDORO_VIDEO_DEBUG=1  # the path taken, to see each one is the one tested
settings=$work/config/zandoro/zandoro.ini
for renderer in software accelerated; do
  mkdir -p "$(dirname "$settings")"
  printf '# set by hand\n[window]\nscale = sharp\n' >"$settings"
  start_game "$program" "$run_dir" --window 800x600 --renderer "$renderer" --save-settings
  picture_shown
  sleep 1
  path=$(sed -n 's/.*video: renderer \([a-z0-9]*\).*/\1/p' "$work/err.txt")
  case $renderer:$path in
    software:software | accelerated:opengl*) ;;
    *) fail "--renderer $renderer drew with \"$path\"" ;;
  esac
  import -window "$window" "$work/$renderer.png"
  read -r width height < <(identify -format '%w %h\n' "$work/$renderer.png")
  [ "$width x $height" = "800 x 600" ] || fail "$renderer: the window is $width x $height"
  # The borders: 80 columns each side, 100 rows above and below, all black.
  for border in 80x600+0+0 80x600+720+0 800x100+0+0 800x100+0+500; do
    n=$(count_non_black "$work/$renderer.png" "$border")
    [ "$n" -eq 0 ] || fail "$renderer: $n pixels not black in the border $border"
  done
  # The picture: taken down to 320 x 200 and up again by whole blocks, it is what it was.
  convert "$work/$renderer.png" -crop 640x400+80+100 +repage "$work/$renderer-picture.png"
  convert "$work/$renderer-picture.png" -sample 320x200 -sample 640x400 "$work/$renderer-blocks.png"
  n=$(compare -metric AE "$work/$renderer-picture.png" "$work/$renderer-blocks.png" null: 2>&1 || true)
  [ "${n%% *}" = "0" ] || fail "$renderer: $n pixels differ from 2 x 2 blocks"
  [ "$(count_non_black "$work/$renderer-picture.png" 640x400+0+0)" -gt 1000 ] ||
    fail "$renderer: the picture is black"
  grep -q "settings saved in $settings" "$work/out.txt" || fail "$renderer: no word of the save"
  for line in "scale = sharp" "size = 800x600" "fullscreen = off" "volume = 100"; do
    grep -qx "$line" "$settings" || fail "$renderer: \"$line\" not saved: $(cat "$settings")"
  done
  xdotool key F10
  game_ended "F10 ($renderer)" 60
done
echo "settings smoke test passed"
