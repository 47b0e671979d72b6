#!/bin/bash
# demo_replay.sh -- plays demonstrations with the run directory's scripts.znd, as the title starts
# them, on the headless host with five clocks (so five draws of the round and five sets of random
# pods and power-ups), and then each of the rounds a demonstration can show (0 to 5) with five
# clocks. Passes when, each time, at least three of the five demonstrations have Tibbo running,
# firing, hitting balls and scoring. Every run is the same for the same clock: not flaky.
# Usage: demo_replay.sh ZANDORO_RECORDER RUN_DIR
set -u
recorder=$1
run_dir=$2
clocks="07:00:00.000 09:15:30.250 13:31:07.500 18:42:53.750 21:09:41.875"
failed=0

# The value after a word in the recorder's line: "... shots 5, ..." -> 5.
field() { sed -n "s/.* $2 \([0-9]*\).*/\1/p" <<<"$1"; }

check() {
  local what=$1 good=0 line
  for clock in $clocks; do
    line=$("$recorder" --dir "$run_dir" --clock "$clock" --replay "$what" | grep '^replay round')
    echo "  --clock $clock --replay $what: ${line:-no report}"
    [ -n "$line" ] || continue
    if [ "$(field "$line" score)" -gt 0 ] && [ "$(field "$line" shots)" -gt 0 ] &&
       [ "$(field "$line" hit)" -gt 0 ] && [ "$(field "$line" moved)" -gt 0 ]; then
      good=$((good + 1))
    fi
  done
  local verdict="demonstrations ($what): $good of 5 with Tibbo running, firing, hitting, scoring"
  if [ "$good" -ge 3 ]; then
    echo "$verdict"
  else
    echo "FAILED: $verdict (3 wanted)"
    failed=1
  fi
}

check any
for round in 0 1 2 3 4 5; do check "$round"; done
exit $failed
