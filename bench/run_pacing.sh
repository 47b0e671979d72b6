#!/usr/bin/env bash
# run_pacing.sh [PROGRAM [ARGS...]] -- runs zandoro-pacing in a window of a private Xvfb server
# and prints its figures. PROGRAM defaults to build/bench/zandoro-pacing under the source tree.
# The renderer is left to the host (it picks the software path itself on a software GL) unless
# ARGS say --renderer software or --renderer accelerated; the audio goes to SDL's dummy device
# unless SDL_AUDIODRIVER says otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/bench/zandoro-pacing}
shift || true
. "$here/../tests/smoke/xvfb_session.sh"
trap stop_xvfb EXIT
start_xvfb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
echo "display $DISPLAY; $(nproc) processors"
"$program" "$@"
