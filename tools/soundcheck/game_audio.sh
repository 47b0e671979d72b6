#!/bin/sh
# game_audio.sh -- records a played game with the sound card and without one and checks that its
# mixed sound never reaches full scale. Owns OUT_DIR's game-card.wav and game-speaker.wav.
#
# Usage: game_audio.sh RUN_DIR OUT_DIR HEADLESS CASE_DIR
# HEADLESS is zandoro-headless; CASE_DIR a golden-trace case (its args and keys.txt: the
# game_over case plays a round to its death sweep and the "game over" voice). The case runs with
# its own options, --no-sound-card taken out for the card's run and put in for the speaker's.
# Prints each recording's length, peak, RMS and loudest 50 ms window (dB of full scale) and exits
# 1 if a recording is missing, silent or clipped.
set -u
if [ $# -ne 4 ]; then
  echo "usage: $0 RUN_DIR OUT_DIR HEADLESS CASE_DIR" >&2
  exit 2
fi
run_dir=$1 out_dir=$2 headless=$3 case_dir=$4
here=$(cd "$(dirname "$0")" && pwd)
command -v sox >/dev/null || { echo "$0: sox is needed" >&2; exit 2; }
[ -x "$headless" ] || { echo "$0: no program at $headless" >&2; exit 2; }
if [ ! -f "$case_dir/args" ] || [ ! -f "$case_dir/keys.txt" ]; then
  echo "$0: no case in $case_dir" >&2
  exit 2
fi
mkdir -p "$out_dir" || exit 2
out_dir=$(cd "$out_dir" && pwd)
keys=$(cd "$case_dir" && pwd)/keys.txt
# shellcheck source-path=SCRIPTDIR source=measure.sh
. "$here/measure.sh"

# The case's options without --no-sound-card (they are words without spaces).
options=$(sed 's/--no-sound-card//' "$case_dir/args")
failed=""
printf '%-24s %9s %9s %9s %9s\n' FILE SECONDS PEAK RMS LOUDEST50
for kind in card speaker; do
  file="$out_dir/game-$kind.wav"
  rm -f "$file"
  card=""
  [ "$kind" = speaker ] && card=--no-sound-card
  # shellcheck disable=SC2086 # the options are split into words on purpose
  "$headless" --dir "$run_dir" $options $card --keys "$keys" --audio "$file" \
    >"$out_dir/game-$kind.log" 2>&1
  report "$file" "game-$kind.wav"
done
if [ -n "$failed" ]; then
  echo "$0: missing, silent or clipped:$failed (see the .log files in $out_dir)" >&2
  exit 1
fi
