#!/usr/bin/env bash
# check_format.sh -- fails when a C++ file git tracks differs from .clang-format's layout
# (clang-format -i FILE puts it right).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "clang-format: every file as .clang-format lays it out"
