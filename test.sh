#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test and gate (the
# README's "Tests and benchmarks" says how to run each by hand):
#   the normal build: every test through ctest, the unit tests again shuffled in one process,
#     the layout (.clang-format) and clang-tidy's checks, the full soak;
#   Release builds with gcc and with clang (built: optimisation brings warnings of its own);
#   the sanitizer build (ASan + UBSan): the whole suite, the shuffled unit tests, the short soak
#     with leak checking;
#   the same games in those four trees, compared byte for byte;
#   the ThreadSanitizer tree of the audio thread's tests;
#   the fuzz targets (clang, libFuzzer): every seed, then FUZZ_SECONDS of fuzzing each (60).
# Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)

scripts/build.sh build -DZANDORO_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"
tests/run_shuffled.sh build
scripts/check_format.sh
scripts/check_tidy.sh build
bench/soak/soak.sh --build build

scripts/build.sh build-release-gcc -DZANDORO_WERROR=ON -DZANDORO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=g++
scripts/build.sh build-release-clang -DZANDORO_WERROR=ON -DZANDORO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++

scripts/build.sh build-sanitize -DZANDORO_WERROR=ON -DZANDORO_SANITIZE=ON -DZANDORO_BENCH=ON \
  -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
tests/run_shuffled.sh build-sanitize
bench/soak/soak.sh --build build-sanitize --short
unset ASAN_OPTIONS UBSAN_OPTIONS

python3 tests/e2e/determinism.py build build-release-gcc build-release-clang build-sanitize

tests/tsan/run_tsan.sh build-tsan

scripts/build.sh build-fuzz -DZANDORO_WERROR=ON -DZANDORO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
tests/fuzz/run_fuzzers.sh build-fuzz "${FUZZ_SECONDS:-60}"
