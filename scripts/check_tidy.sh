#!/usr/bin/env bash
# check_tidy.sh BUILD_DIR -- runs clang-tidy (the checks of .clang-tidy) over the project's own
# sources in BUILD_DIR's compile_commands.json (the layers and the tools; not the tests, whose
# test macros are not ours); any warning fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
run-clang-tidy -quiet -j "$(nproc)" -p "$build" "$PWD/(game|engine|toolkit|platform|tools)/" \
  >"$build/clang-tidy.log" 2>&1 || { grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u >&2; exit 1; }
echo "clang-tidy: no warnings"
