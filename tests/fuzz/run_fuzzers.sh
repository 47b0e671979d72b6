#!/usr/bin/env bash
# run_fuzzers.sh BUILD_DIR SECONDS [--runs N] [--corpus DIR] [--jobs J] [TARGET...] -- for every
# fuzz target built in BUILD_DIR/tests/fuzz (or the TARGETs named, such as `view scripts`): runs
# each seed once (a regression run), then fuzzes for SECONDS from a copy of the seeds, all targets
# at once. Fails if any run finds a crash.
#   --runs N      each target fuzzes N inputs; SECONDS is then a time limit (0: none)
#   --corpus DIR  the corpus is kept in DIR/NAME (made from the seeds the first time, and grown
#                 run after run) instead of a temporary copy; findings go to DIR/NAME-crash-...
#   --jobs J      at most J targets fuzz at once (default: all of them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
runs="" corpus="" jobs=0 names=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --corpus) corpus=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -*) echo "run_fuzzers.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  for seeds in "$here"/*_seeds; do names+=("$(basename "$seeds" _seeds)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
limits=()
if [ -n "$runs" ]; then limits+=(-runs="$runs"); fi
if [ -z "$runs" ] || [ "$seconds" -gt 0 ]; then limits+=(-max_total_time="$seconds"); fi
for name in "${names[@]}"; do
  seeds="$here/${name}_seeds"
  target="$build/tests/fuzz/${name}_fuzz"
  [ -d "$seeds" ] || { echo "no seeds for $name: $seeds" >&2; exit 1; }
  [ -x "$target" ] || { echo "missing fuzz target $target" >&2; exit 1; }
  echo "== $name: seeds"
  "$target" -runs=0 -close_fd_mask=1 "$seeds" >"$work/$name.seeds.log" 2>&1 \
    || { cat "$work/$name.seeds.log" >&2; exit 1; }
  if [ -n "$corpus" ]; then
    dir="$corpus/$name" findings="$corpus/$name-"
    [ -d "$dir" ] || { mkdir -p "$dir" && cp "$seeds"/* "$dir"/; }
  else
    dir="$work/$name" findings="$work/$name-"
    mkdir -p "$dir"
    cp "$seeds"/* "$dir"/
  fi
  while [ "$jobs" -gt 0 ] && [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    cd "$work"
    status=0
    "$target" "${limits[@]}" -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$findings" \
      "$dir" >"$work/$name.log" 2>&1 || status=$?
    echo "$status" >"$work/$name.status"
  ) &
done
wait
status=0
for name in "${names[@]}"; do
  if [ "$(cat "$work/$name.status")" = 0 ]; then
    rate=$(grep -oE 'average_exec_per_sec: +[0-9]+' "$work/$name.log" | grep -oE '[0-9]+$')
    echo "== $name: $(grep -o 'Done [0-9]* runs.*' "$work/$name.log" | tail -1) ($rate inputs/s)"
  else
    echo "== $name: FAILED" >&2
    tail -40 "$work/$name.log" >&2
    status=1
  fi
done
exit $status
