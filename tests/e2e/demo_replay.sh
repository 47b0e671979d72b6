#!/bin/bash
# demo_replay.sh -- plays demonstrations with the run directory's scripts.znd, as the title starts
# them, on the headless host with five clocks (so five draws of the round and five sets of random
# pods and power-ups), and then each of the rounds a demonstration can show (0 to 5) with five
# clocks, each in a fresh copy of the run directory. Every run is the same for the same clock, so
# each run's one-line report must equal its line in EXPECTED (which shows Tibbo running, firing,
# hitting balls and scoring). With --update the reports are written to EXPECTED instead (then
# review the diff): `ninja update_demo_replay`.
# Usage: demo_replay.sh [--update] ZANDORO_RECORDER RUN_DIR EXPECTED
set -u
update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
recorder=$1
run_dir=$2
expected=$3
clocks="07:00:00.000 09:15:30.250 13:31:07.500 18:42:53.750 21:09:41.875"

# One run in a copy of the run directory without its high-score table, removed afterwards.
replay() {
  local work line
  work=$(mktemp -d "${TMPDIR:-/tmp}/demo_replay.XXXXXX")
  find "$run_dir" -maxdepth 1 -type f ! -name high.scr -exec cp {} "$work" \;
  line=$("$recorder" --dir "$work" --clock "$1" --replay "$2" | grep '^replay round')
  rm -rf "$work"
  echo "--clock $1 --replay $2: ${line:-no report}"
}

actual=$(for what in any 0 1 2 3 4 5; do
  for clock in $clocks; do replay "$clock" "$what"; done
done)

if [ $update = 1 ]; then
  echo "$actual" >"$expected"
  echo "wrote $expected"
  exit 0
fi
if diff -u "$expected" - <<<"$actual"; then
  echo "demonstrations: all $(wc -l <<<"$actual") replays as expected"
else
  echo "FAILED: the replays differ from $expected (lines - expected, + actual)"
  exit 1
fi
