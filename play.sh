#!/usr/bin/env bash
# play.sh -- installs what is missing, builds everything and starts the program in its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
cd build/run
# TODO(game): start the game itself (../zandoro) once it exists; the display check stands in.
exec ../tools/zandoro-check "$@"
