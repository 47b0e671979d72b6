#!/bin/sh
# render_all.sh -- renders every sample and note effect of the game to WAV files and tabulates them.
# Owns nothing but OUT_DIR's WAV files (card-NAME.wav and speaker-NAME.wav) and levels.txt.
#
# Usage: render_all.sh RUN_DIR OUT_DIR [TOOL]
# RUN_DIR holds data.znd; TOOL is zandoro-soundcheck (by default the one of build/ beside this
# script). Every effect is rendered with a sound card and without one (the speaker); the samples
# with a card only, since without one nothing plays them. Prints a table of each file's length,
# peak, RMS and the RMS of its loudest 50 ms window (dB of full scale, from sox's samples) and
# exits 1, naming them, if any file is missing or silent, if any sample reaches full scale, or if
# the loudness is out of order: the voices and jingles (VOICES below, played on the card) must lie
# within SPREAD_DB of each other, and no other sound's loudest window may be louder than the
# quietest of them.
set -u
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 RUN_DIR OUT_DIR [TOOL]" >&2
  exit 2
fi
run_dir=$1
out_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
tool=${3:-$here/../../build/tools/soundcheck/zandoro-soundcheck}
command -v sox >/dev/null || { echo "$0: sox is needed" >&2; exit 2; }
[ -x "$tool" ] || { echo "$0: no tool at $tool" >&2; exit 2; }
[ -f "$run_dir/data.znd" ] || { echo "$0: no data.znd in $run_dir" >&2; exit 2; }
mkdir -p "$out_dir" || exit 2
# Absolute paths, since each run takes place in RUN_DIR.
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
out_dir=$(cd "$out_dir" && pwd)

# The samples that must be the loudest, as tools/mkdata/sound/synth.h sets them.
VOICES="gameover hoohoo homer dispic laugh3 riff1 riff2"
SPREAD_DB=3

# shellcheck source-path=SCRIPTDIR source=measure.sh
. "$here/measure.sh"

sounds=$("$tool" --list) || { echo "$0: $tool --list failed" >&2; exit 2; }

# render KIND NAME HOST-OPTION...: one run of the tool into OUT_DIR/KIND-NAME.wav.
render() {
  kind=$1 name=$2
  shift 2
  file="$out_dir/$kind-$name.wav"
  rm -f "$file"
  (cd "$run_dir" && "$tool" "$@" --audio "$file" "$name" >"$out_dir/$kind-$name.log" 2>&1)
}

echo "$sounds" | while read -r what name; do
  render card "$name"
  [ "$what" = effect ] && render speaker "$name" --no-sound-card
done

failed=""
table="$out_dir/levels.txt"
: >"$table"
printf '%-24s %9s %9s %9s %9s\n' FILE SECONDS PEAK RMS LOUDEST50
for what_name in $(echo "$sounds" | tr ' ' ':'); do
  what=${what_name%%:*} name=${what_name#*:}
  kinds=card
  [ "$what" = effect ] && kinds="card speaker"
  for kind in $kinds; do
    file="$out_dir/$kind-$name.wav"
    report "$file" "$kind-$name.wav"
    [ -n "$REPORTED" ] || continue
    # shellcheck disable=SC2086 # the five fields, split on purpose
    set -- $REPORTED
    # A silent file (already failed) has no loudness to compare.
    [ "$5" = silent ] || echo "$kind-$name $4" >>"$table"
  done
done
order=$(awk -v voices="$VOICES" -v spread="$SPREAD_DB" '
  BEGIN { n = split(voices, v, " "); for (i = 1; i <= n; i++) voice["card-" v[i]] = 1 }
  { level[$1] = $2 }
  END {
    lo = 1000; hi = -1000
    for (f in voice) {
      if (!(f in level)) { printf " %s(unheard)", f; continue }
      if (level[f] < lo) { lo = level[f]; quiet = f }
      if (level[f] > hi) { hi = level[f]; loud = f }
    }
    if (hi - lo > spread) printf " %s(%.1f dB over %s)", loud, hi - lo, quiet
    for (f in level)
      if (!(f in voice) && level[f] > lo) printf " %s(louder than %s)", f, quiet
  }' "$table")
[ -z "$order" ] || failed="$failed$order"
if [ -n "$failed" ]; then
  echo "$0: missing, silent, clipped or out of order:$failed (see the .log files in $out_dir)" >&2
  exit 1
fi
