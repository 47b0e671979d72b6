#!/usr/bin/env bash
# run_fuzzers.sh BUILD_DIR SECONDS -- for every fuzz target built in BUILD_DIR/tests/fuzz: runs
# each seed once (a regression run), then fuzzes for SECONDS from a copy of the seeds, all
# targets at once. Fails if any run finds a crash.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
names=()
for seeds in "$here"/*_seeds; do
  name=$(basename "$seeds" _seeds)
  target="$build/tests/fuzz/${name}_fuzz"
  [ -x "$target" ] || { echo "missing fuzz target $target" >&2; exit 1; }
  echo "== $name: seeds"
  "$target" -runs=0 -close_fd_mask=1 "$seeds" >"$work/$name.seeds.log" 2>&1 \
    || { cat "$work/$name.seeds.log" >&2; exit 1; }
  mkdir -p "$work/$name"
  cp "$seeds"/* "$work/$name"/
  (cd "$work" && "$target" -max_total_time="$seconds" -close_fd_mask=1 -artifact_prefix="$work/$name-" \
    "$work/$name" >"$work/$name.log" 2>&1) &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "== ${names[$i]}: $(grep -o 'Done [0-9]* runs.*' "$work/${names[$i]}.log" | tail -1)"
  else
    echo "== ${names[$i]}: FAILED" >&2
    tail -40 "$work/${names[$i]}.log" >&2
    status=1
  fi
done
exit $status
