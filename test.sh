#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test: the normal build
# (unit tests, end-to-end tests, the real-window smoke test), Release builds with gcc and with
# clang (built, not run: optimisation brings warnings of its own), the whole suite again under
# ASan + UBSan, then the same games in all four trees compared byte for byte, then the fuzz targets (clang, libFuzzer): every seed, and FUZZ_SECONDS of
# fuzzing each (default 60). Every build treats warnings as errors; after the normal build the
# layout is checked against .clang-format and the sources against .clang-tidy's checks.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)

scripts/build.sh build -DZANDORO_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/check_format.sh
scripts/check_tidy.sh build

scripts/build.sh build-release-gcc -DZANDORO_WERROR=ON -DZANDORO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=g++
scripts/build.sh build-release-clang -DZANDORO_WERROR=ON -DZANDORO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++

scripts/build.sh build-sanitize -DZANDORO_WERROR=ON -DZANDORO_SANITIZE=ON -DZANDORO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The same games played in every tree, compared byte for byte.
python3 tests/e2e/determinism.py build build-release-gcc build-release-clang build-sanitize

scripts/build.sh build-fuzz -DZANDORO_WERROR=ON -DZANDORO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
tests/fuzz/run_fuzzers.sh build-fuzz "${FUZZ_SECONDS:-60}"
