#!/usr/bin/env bash
# run_shuffled.sh -- runs each GoogleTest binary of a build tree whole in one process, its tests
# in a shuffled order, once per seed, so that a test that leans on what ran before it fails.
#
#   tests/run_shuffled.sh BUILD_DIR [SEED...]      (the seeds 1 to 30 when none are given)
#
# The seeds run side by side, as many at a time as there are processors. GoogleTest's own
# variables reach every run, so GTEST_REPEAT=2 runs each order twice in its process. A failing
# run's failures are printed with the command that repeats it; the status is 1 if any failed.
set -euo pipefail
build=$(cd "${1:?usage: run_shuffled.sh BUILD_DIR [SEED...]}" && pwd)
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || mapfile -t seeds < <(seq 1 30)

binaries=()
for name in zandoro_unit_tests zandoro_sound_manager_tests zandoro_sdl_keymap_test \
  zandoro_sdl_host_test; do
  [ -x "$build/tests/$name" ] && binaries+=("$build/tests/$name")
done
[ ${#binaries[@]} -gt 0 ] || { echo "run_shuffled.sh: no test binaries in $build/tests" >&2; exit 2; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/zandoro-shuffled-XXXXXX")
trap 'rm -rf "$logs"' EXIT

# One seed: every binary in that order, with a temporary folder of its own (the runs side by side
# must not meet in files of fixed names); a log for each run that fails.
run_seed() {
  local seed=$1 binary status=0
  shift
  local tmp="$logs/tmp-$seed"
  mkdir "$tmp"
  for binary in "$@"; do
    local log="$logs/$(basename "$binary")-$seed.log"
    if TMPDIR="$tmp" TEST_TMPDIR="$tmp" "$binary" --gtest_shuffle --gtest_random_seed="$seed" \
      >"$log" 2>&1; then
      rm -f "$log"
    else
      status=1
    fi
  done
  return $status
}
export -f run_seed
export logs

status=0
printf '%s\n' "${seeds[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_seed "$@"' _ {} \
  "${binaries[@]}" || status=1

for log in "$logs"/*.log; do
  [ -e "$log" ] || continue
  run=$(basename "$log" .log)
  echo "== ${run%-*} failed with seed ${run##*-}:" \
    "$build/tests/${run%-*} --gtest_shuffle --gtest_random_seed=${run##*-}"
  grep -E '^\[  FAILED  \] [^ ]+ \(|ERROR: |runtime error' "$log" || tail -n 5 "$log"
done
echo "run_shuffled.sh: ${#binaries[@]} binaries x ${#seeds[@]} seeds$([ $status = 0 ] && echo ", all passed" || echo ", some failed")"
exit $status
