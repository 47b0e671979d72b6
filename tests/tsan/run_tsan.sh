#!/usr/bin/env bash
# run_tsan.sh DIR [cmake options...] -- configures DIR as a ThreadSanitizer tree (clang, Debug,
# ZANDORO_TSAN, warnings as errors), builds the tests of the audio thread and runs them.
#
# ThreadSanitizer keeps its shadow memory at fixed addresses. Where the kernel randomises mmap
# with more bits than clang 14's runtime allows for (vm.mmap_rnd_bits above 28, as some newer
# kernels set it), every TSan program dies at its start ("unexpected memory mapping"). A probe
# program tells: when it dies so and runs under setarch -R (no address randomisation), the build
# (which runs TSan-built tools and lists the tests) and the tests run under setarch -R too.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=$1
shift

probe=$(mktemp -d "${TMPDIR:-/tmp}/zandoro-tsan-probe-XXXXXX")
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' >"$probe/probe.cpp"
clang++ -fsanitize=thread "$probe/probe.cpp" -o "$probe/probe"
run=()
if ! "$probe/probe" 2>"$probe/stderr"; then
  if setarch "$(uname -m)" -R "$probe/probe"; then
    run=(setarch "$(uname -m)" -R)
    echo "run_tsan.sh: ThreadSanitizer needs address randomisation off here; using setarch -R"
  else
    echo "run_tsan.sh: a ThreadSanitizer program cannot run here, even under setarch -R:" >&2
    cat "$probe/stderr" >&2
    exit 1
  fi
fi

cmake -S . -B "$dir" -G Ninja -DZANDORO_WERROR=ON -DZANDORO_TSAN=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
"${run[@]}" cmake --build "$dir" -j "$(nproc)" --target tsan_tests
"${run[@]}" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
