#!/usr/bin/env bash
# compare.sh -- Zandoro's window measured side by side with a bare SDL present loop (and with
# Chocolate Doom on Freedoom when they are installed) in one private Xvfb: CPU, start-up, memory,
# pacing alone and under load, audio underruns, input latency and the headless host's speed,
# each program in turn, --runs times, then one table of medians and ranges with each figure's
# ratio to the bare loop and its goal (bench/compare_report.py prints it). A benchmark: it
# asserts nothing about timing. Owns its temporary folder and the processes it starts.
#
# Usage: bench/compare.sh [--build DIR] [--runs N] [--seconds N] [--soak-minutes M] [--load N]
#                         [--quick] [--keep]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
runs=3
seconds=10
soak_minutes=10
load=$(($(nproc) - 2))
keep=

usage() {
  sed -n 's/^# Usage: //p; s/^#                         /                         /p' "$0" >&2
  exit 2
}
whole() { [[ $2 =~ ^[0-9]+$ ]] || { echo "compare.sh: $1 needs a whole number, not \"$2\"" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case $1 in
    --build) [ $# -ge 2 ] || usage; build=$2; shift ;;
    --runs) [ $# -ge 2 ] || usage; whole "$1" "$2"; runs=$2; shift ;;
    --seconds) [ $# -ge 2 ] || usage; whole "$1" "$2"; seconds=$2; shift ;;
    --soak-minutes) [ $# -ge 2 ] || usage; whole "$1" "$2"; soak_minutes=$2; shift ;;
    --load) [ $# -ge 2 ] || usage; whole "$1" "$2"; load=$2; shift ;;
    --quick) runs=1 seconds=5 soak_minutes=1 ;;
    --keep) keep=1 ;;
    -h | --help) usage ;;
    *) echo "compare.sh: unknown argument $1" >&2; usage ;;
  esac
  shift
done
[ "$runs" -ge 1 ] && [ "$seconds" -ge 2 ] || { echo "compare.sh: --runs at least 1, --seconds at least 2" >&2; exit 2; }
[ "$load" -ge 1 ] || load=1
for tool in Xvfb xdotool import convert compare python3 ninja; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/setup.sh --bench installs it)" >&2; exit 1; }
done
command -v stress-ng >/dev/null || { echo "compare.sh: stress-ng is missing (scripts/setup.sh --bench)" >&2; exit 1; }
[ -f "$build/build.ninja" ] || { echo "compare.sh: no build tree at $build" >&2; exit 1; }
build=$(cd "$build" && pwd)

echo "building in $build ..."
ninja -C "$build" zandoro zandoro-headless bare-present zandoro-key-echo x11-meter >/dev/null
zandoro=$build/zandoro
headless=$build/tools/headless/zandoro-headless
bare=$build/bench/bare-present
echo_prog=$build/bench/zandoro-key-echo
meter=$build/bench/x11-meter
doom=/usr/games/chocolate-doom
iwad=
for f in /usr/share/games/doom/freedoom1.wad /usr/share/games/doom/freedoom2.wad; do
  [ -f "$f" ] && { iwad=$f; break; }
done
[ -x "$doom" ] && [ -n "$iwad" ] && have_doom=1 || have_doom=

work=$(mktemp -d)
results=$work/results.tsv
: >"$results"
pids=()  # programs of ours still running, ended on exit
. "$here/../tests/smoke/xvfb_session.sh"
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  stop_xvfb
  if [ -n "$keep" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
start_xvfb
export SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)

# record PROGRAM FIGURE VALUE: one measurement of run $run for the report.
run=0
record() { printf '%s\t%s\t%s\t%s\n' "$run" "$1" "$2" "${3:--}" >>"$results"; }
# field NAME FILE: a NAME=VALUE field of a meter's line.
field() { awk -v n="$1" '{ for (i = 1; i <= NF; i++) { split($i, a, "="); if (a[1] == n) print a[2] } }' "$2" | tail -1; }
now_ns() { date +%s%N; }

# tree PID: the process and all its descendants.
tree() {
  ps -e -o pid=,ppid= | awk -v root="$1" '{ kids[$2] = kids[$2] " " $1 }
    END { todo = root; while (todo != "") { n = split(todo, q, " "); todo = "";
      for (i = 1; i <= n; i++) { print q[i]; todo = todo kids[q[i]] } } }'
}
# tree_ticks PID: CPU clock ticks (user + system, with reaped children's) of the tree.
tree_ticks() {
  local p s t=0
  for p in $(tree "$1"); do
    s=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    t=$((t + $(echo "${s##*) }" | awk '{ print $12 + $13 + $14 + $15 }')))
  done
  echo "$t"
}
# tree_hwm_mb PID: peak resident memory (VmHWM) summed over the tree, in MB.
tree_hwm_mb() {
  local p kb=0 v
  for p in $(tree "$1"); do
    v=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2>/dev/null) || continue
    kb=$((kb + ${v:-0}))
  done
  awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }'
}

# launch NAME COMMAND...: starts a program in the background (output in $work/NAME.out/.err),
# sets $app and $window (its first visible window).
launch() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  app=$!
  pids+=("$app")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -1) || window=
  [ -n "$window" ] || { echo "  $name: no window" >&2; cat "$work/$name.err" >&2; return 1; }
  xdotool windowfocus "$window" 2>/dev/null || true
}
# finish: ends $app with SIGTERM (SIGKILL after 5 s).
finish() {
  local i
  kill "$app" 2>/dev/null || true
  for i in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

# measure PROGRAM STATE: frames of $window and CPU of $app's tree over $seconds.
measure() {
  local c0 c1 t0 t1 out=$work/frames.txt
  c0=$(tree_ticks "$app")
  t0=$(now_ns)
  "$meter" frames --window "$window" --seconds "$seconds" >"$out" || : >"$out"
  c1=$(tree_ticks "$app")
  t1=$(now_ns)
  record "$1" "cpu_$2" "$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f", c / hz / (ns / 1e9) }')"
  record "$1" "fps_$2" "$(field fps "$out")"
  record "$1" "sd_$2" "$(field sd_ms "$out")"
  record "$1" "max_$2" "$(field max_ms "$out")"
}

# start_time PROGRAM COMMAND...: exec to first window map, and the processes forked by then.
start_time() {
  local who=$1 out=$work/map.txt
  shift
  if "$meter" map-time -- "$@" >"$out" 2>"$work/map.err"; then
    record "$who" map_ms "$(field map_ms "$out")"
    record "$who" forks "$(field forks "$out")"
    record "$who" forked_programs "$(field forked_programs "$out")"
    # Where no session bus runs (as here) SDL's D-Bus connection forks dbus-launch; a desktop
    # has one and sees no such fork.
    record "$who" forks_own "$(field forked_programs "$out" | tr ',' '\n' | grep -cvx -e dbus-launch -e - || true)"
  else
    echo "  $who: map-time failed: $(cat "$work/map.err")" >&2
  fi
}

latency() {
  local out=$work/latency.txt
  if "$meter" latency --window "$window" --trials 20 --key space >"$out" 2>"$work/latency.err"; then
    record "$1" lat_median "$(field median_ms "$out")"
    record "$1" lat_p90 "$(field p90_ms "$out")"
  else
    echo "  $1: latency failed: $(cat "$work/latency.err")" >&2
  fi
}

# ---- Zandoro: its key script, the picture of play, driving it ----

cp "$build"/run/*.znd "$work/"
# F1 held from retrace 7 to 72 starts a game from the title; then a shot and a walk to the
# left or the right every 40 retraces.
awk 'BEGIN { print "7 down F1"; print "72 up F1"
  for (r = 140; r < 100000; r += 40) { k = (r / 40) % 2 ? "Left" : "Right"
    print r " down Space"; print r + 3 " up Space"; print r + 10 " down " k; print r + 30 " up " k } }' >"$work/keys.txt"
"$headless" --dir "$work" --keys "$work/keys.txt" --poke 100:god=1 --frames 700 \
  --shot "700:$work/play_ref.png" >/dev/null 2>&1
# The status bar's fixed parts in the game's 320 x 200: PLAYERS, SCORE and HIGH, the name box.
bar_regions="60x12+3+157 44x29+63+163 88x30+221+163"

# shows_play: whether a screenshot of $window shows the status bar of play.
shows_play() {
  local r n differing=0 area=0
  import -window "$window" "$work/raw.png" 2>/dev/null || return 1
  convert "$work/raw.png" -filter point -resize '320x200!' "$work/shot.png"
  for r in $bar_regions; do
    n=$(compare -metric AE -fuzz 20% -extract "$r" "$work/shot.png" "$work/play_ref.png" null: 2>&1 || true)
    n=${n%% *}
    [[ $n =~ ^[0-9.e+]+$ ]] || return 1
    differing=$(awk -v a="$differing" -v b="$n" 'BEGIN { print a + b }')
    area=$((area + $(echo "$r" | awk -F'[x+]' '{ print $1 * $2 }')))
  done
  awk -v d="$differing" -v a="$area" 'BEGIN { exit !(d * 10 < a) }'
}

# is_still: whether two screenshots of $window half a second apart are the same (the pause
# holds the whole game: the water, the torches and the balls stand still).
is_still() {
  local n
  import -window "$window" "$work/still1.png" 2>/dev/null || return 1
  sleep 0.5
  import -window "$window" "$work/still2.png" 2>/dev/null || return 1
  n=$(compare -metric AE "$work/still1.png" "$work/still2.png" null: 2>&1 || true)
  [ "${n%% *}" = 0 ]
}

# drive_start, drive_stop: fire and walk left and right in a loop; stopping lets the xdotool
# under way finish, so that no key of it comes after (it would end a pause).
driver=
drive_start() {
  rm -f "$work/stop_driving"
  (while [ ! -e "$work/stop_driving" ]; do
    xdotool key space keydown Left sleep 0.3 keyup Left key space keydown Right sleep 0.3 keyup Right ||
      sleep 1
  done) >/dev/null 2>&1 &
  driver=$!
}
drive_stop() {
  touch "$work/stop_driving"
  [ -n "$driver" ] && { wait "$driver" 2>/dev/null || true; }
  driver=
  xdotool keyup Left keyup Right keyup space 2>/dev/null || true
}

zandoro_args=(--window 960x720 --scores "$work/high.scr")
# zandoro_start NAME: starts Zandoro (as $app) and lets its title come up; zandoro_into_play
# then starts a game with F1 and the driving, and tells whether the screenshot shows play.
zandoro_start() {
  launch "$1" env ZANDORO_AUDIO_DEBUG=1 "$zandoro" "${zandoro_args[@]}" || return 1
  sleep 2
}
zandoro_into_play() {
  xdotool keydown F1 sleep 1 keyup F1
  sleep 4
  drive_start
  sleep 0.5
  shows_play
}
# audio_figures NAME LABEL: the device's buffer and the underruns from the stderr lines of the
# Zandoro launched as NAME (its last line reads "zandoro: audio: N underruns ... in S s").
audio_figures() {
  local err=$work/$1.err line
  line=$(grep -m1 'zandoro: audio: driver' "$err" || true)
  record zandoro audio_buffer "$(echo "$line" | sed -n 's/.* \([0-9]*\) frames a buffer.*/\1/p')"
  line=$(grep -E 'zandoro: audio: [0-9]+ underruns' "$err" | tail -1 || true)
  if [ -n "$line" ]; then
    record zandoro "$2_underruns" "$(echo "$line" | sed -n 's/.*audio: \([0-9]*\) underruns.*/\1/p')"
  else
    record zandoro "$2_underruns" n/a
  fi
}

doom_run() {
  mkdir -p "$work/doomhome"
  HOME=$work/doomhome SDL_RENDER_DRIVER=software "$@"
}
doom_cmd=("$doom" -iwad "$iwad" -window -geometry 960x720 -nomouse)

headless_speed() {
  local what=$1 t0 t1
  shift
  t0=$(now_ns)
  if "$headless" --dir "$work" --keys "$work/keys.txt" --poke 100:god=1 --frames 100000 "$@" \
    >/dev/null 2>"$work/headless.err"; then
    t1=$(now_ns)
    record zandoro "headless_$what" "$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.0f", 100000 / (ns / 1e9) }')"
  else
    echo "  zandoro-headless $*: failed: $(tail -1 "$work/headless.err")" >&2
    record zandoro "headless_$what" failed
  fi
  rm -f "$work/audio.wav"
}

stress=
load_start() {
  stress-ng --cpu "$load" --quiet >/dev/null 2>&1 &
  stress=$!
  pids+=("$stress")
  sleep 1
}
load_stop() { kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true; }

echo "display $DISPLAY, $(nproc) processors, $runs runs of ${seconds} s, load stress-ng --cpu $load, soak $soak_minutes min"
for run in $(seq 1 "$runs"); do
  echo "run $run of $runs"
  echo "  bare loop"
  start_time bare "$bare"
  if launch bare "$bare"; then
    sleep 1
    measure bare play
    latency bare
    record bare hwm_mb "$(tree_hwm_mb "$app")"
    finish
  fi

  echo "  Zandoro"
  start_time zandoro "$zandoro" "${zandoro_args[@]}"
  # The title loop (its demonstration comes after a few seconds) in a launch of its own: F1
  # pressed during the demonstration would only bring the title back.
  if zandoro_start zandoro_title; then
    measure zandoro title
    finish
  fi
  if zandoro_start zandoro; then
    if zandoro_into_play; then
      measure zandoro play
      shows_play && record zandoro play_seen yes || record zandoro play_seen "no (after)"
      record zandoro hwm_mb "$(tree_hwm_mb "$app")"
      drive_stop
      xdotool key Pause
      sleep 0.5
      is_still && record zandoro pause_seen yes || record zandoro pause_seen no
      measure zandoro pause
    else
      drive_stop
      record zandoro play_seen "no (before)"
    fi
    finish
    audio_figures zandoro run
  fi

  if [ -n "$have_doom" ]; then
    echo "  Chocolate Doom"
    doom_run start_time doom "${doom_cmd[@]}"
    if doom_run launch doom "${doom_cmd[@]}"; then
      sleep 3
      measure doom play
      record doom hwm_mb "$(tree_hwm_mb "$app")"
      finish
    fi
  fi

  echo "  key echo (the window host's latency)"
  if launch key_echo "$echo_prog" --window 960x720; then
    sleep 1
    latency zandoro
    finish
  fi

  echo "  under load"
  load_start
  if launch bare_load "$bare"; then
    sleep 1
    measure bare load
    finish
  fi
  if zandoro_start zandoro_load && zandoro_into_play; then
    measure zandoro load
    shows_play && record zandoro load_play_seen yes || record zandoro load_play_seen "no (after)"
  else
    record zandoro load_play_seen "no (before)"
  fi
  drive_stop
  finish
  load_stop

  echo "  headless"
  headless_speed card
  headless_speed audio --audio "$work/audio.wav"
  headless_speed nocard --no-sound-card
done

if [ "$soak_minutes" -gt 0 ]; then
  echo "soak: $soak_minutes min of play beside the load"
  run=soak
  load_start
  if zandoro_start soak; then
    zandoro_into_play && record zandoro soak_play_seen yes || record zandoro soak_play_seen no
    seconds_saved=$seconds
    seconds=$((soak_minutes * 60))
    measure zandoro soak
    seconds=$seconds_saved
    drive_stop
    finish
    audio_figures soak soak
  fi
  load_stop
fi

python3 "$here/compare_report.py" "$results" --runs "$runs" --seconds "$seconds" \
  --soak-minutes "$soak_minutes" --load "$load" ${have_doom:+--doom "$iwad"}
