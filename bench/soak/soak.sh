#!/usr/bin/env bash
# soak.sh -- runs zandoro-soak's runs one after another in a temporary folder holding copies of
# data.znd and scripts.znd (the game writes its high.scr there), each under a watchdog, and
# fails when any of them fails. bench/README.md (the soak) says what each run covers.
#
#   bench/soak/soak.sh [--build DIR] [--short]
#
# The full soak (default): the title loop 1,000,000 retraces; play 500,000 with the sound card;
# play 200,000 with the card and 200,000 without it, the mixed sound synthesized into /dev/null;
# growth over 256 KiB after the warm-up fails. --short (for a sanitizer build, with
# ASAN_OPTIONS=detect_leaks=1): 100,000 retraces of the title and of play, 50,000 of play with
# the card's sound synthesized and 20,000 with the speaker's; memory is printed, not judged
# (ASan's quarantine and shadow move it), so a leak at the exit, a sanitizer report, a fatal exit
# of the game, a frozen game or a hang fails it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
short=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --short) short=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--short]" >&2; exit 2 ;;
  esac
done
soak=$build/bench/soak/zandoro-soak
for f in "$soak" "$build/run/data.znd" "$build/run/scripts.znd"; do
  [[ -e $f ]] || { echo "soak.sh: $f is missing (build the zandoro-soak target)" >&2; exit 2; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/zandoro-soak.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp "$build/run/data.znd" "$build/run/scripts.znd" "$dir/"

failed=()
# run NAME WATCHDOG_SECONDS ARGS...: one zandoro-soak run, a fresh high-score table each time.
run() {
  local name=$1 limit=$2
  shift 2
  rm -f "$dir/high.scr"
  echo "== $name: zandoro-soak $*"
  local start=$SECONDS status=0
  timeout --signal=KILL "$limit" "$soak" --dir "$dir" "$@" || status=$?
  if [[ $status -eq 137 ]]; then
    echo "soak.sh: $name: still running after $limit s (a hang: no retrace reached the soak)" >&2
  fi
  echo "== $name: status $status, $((SECONDS - start)) s"
  [[ $status -eq 0 ]] || failed+=("$name")
}

if [[ $short -eq 1 ]]; then
  run title 600 --mode title --retraces 100000 --every 25000 --warmup 25000 --max-growth off
  run play 600 --mode play --retraces 100000 --every 25000 --warmup 25000 --max-growth off
  run play-audio 600 --mode play --retraces 50000 --every 10000 --warmup 10000 --max-growth off \
    --audio /dev/null
  run play-speaker-audio 600 --mode play --retraces 20000 --every 10000 --warmup 10000 \
    --max-growth off --no-sound-card --audio /dev/null
else
  run title 600 --mode title --retraces 1000000
  run play 600 --mode play --retraces 500000
  run play-audio 600 --mode play --retraces 200000 --every 25000 --warmup 50000 --audio /dev/null
  run play-speaker-audio 600 --mode play --retraces 200000 --every 25000 --warmup 50000 \
    --no-sound-card --audio /dev/null
fi

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "soak.sh: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "soak.sh: all runs passed"
