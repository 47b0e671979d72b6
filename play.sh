#!/usr/bin/env bash
# play.sh -- installs what is missing, builds everything and starts the game in its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
cd build/run
exec ../zandoro "$@"
