#!/bin/sh
# render_all.sh -- renders every sample and note effect of the game to WAV files and tabulates them.
# Owns nothing but OUT_DIR's WAV files: card-NAME.wav and speaker-NAME.wav.
#
# Usage: render_all.sh RUN_DIR OUT_DIR [TOOL]
# RUN_DIR holds data.znd; TOOL is zandoro-soundcheck (by default the one of build/ beside this
# script). Every effect is rendered with a sound card and without one (the speaker); the samples
# with a card only, since without one nothing plays them. Prints a table of each file's length,
# peak and RMS (from sox) and exits 1 if any file is missing or silent (peak 0), naming them.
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
printf '%-24s %9s %9s %9s\n' FILE SECONDS PEAK RMS
for what_name in $(echo "$sounds" | tr ' ' ':'); do
  what=${what_name%%:*} name=${what_name#*:}
  kinds=card
  [ "$what" = effect ] && kinds="card speaker"
  for kind in $kinds; do
    file="$out_dir/$kind-$name.wav"
    if [ ! -s "$file" ]; then
      printf '%-24s %9s\n' "$kind-$name.wav" missing
      failed="$failed $kind-$name.wav(missing)"
      continue
    fi
    stats=$(sox "$file" -n stat 2>&1)
    line=$(echo "$stats" | awk '
      /^Length \(seconds\)/ {len = $3}
      /^Maximum amplitude/  {mx = $3}
      /^Minimum amplitude/  {mn = $3}
      /^RMS +amplitude/     {rms = $3}
      END {
        if (mn < 0) mn = -mn
        peak = (mx > mn) ? mx : mn
        printf "%9.3f %9.4f %9.4f %s", len, peak, rms, (peak > 0) ? "ok" : "silent"
      }')
    printf '%-24s %s\n' "$kind-$name.wav" "${line% *}"
    [ "${line##* }" = ok ] || failed="$failed $kind-$name.wav(silent)"
  done
done
if [ -n "$failed" ]; then
  echo "$0: missing or silent:$failed (see the .log files in $out_dir)" >&2
  exit 1
fi
