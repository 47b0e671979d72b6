#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION -- the installed game, as a user has it: `cmake --install`
# into a scratch prefix, then the installed window game run under a private Xvfb from an
# unrelated empty folder with an empty HOME and no XDG variables. It must show its window, find
# its data, end on F10 with status 0 and the farewell line, keep its high scores in
# $HOME/.local/share/zandoro/high.scr, and write nothing into the prefix or the current folder.
# The same again after the installed tree is moved elsewhere; and the program alone, without its
# data, must fail with a message and a non-zero status.
set -euo pipefail
build=$(realpath "$1")
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zandoro-install.XXXXXX")
. "$(dirname "$0")/../smoke/xvfb_session.sh"
. "$(dirname "$0")/installed_game.sh"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

start_xvfb

# The version is the project's.
got=$(cd / && "$work/prefix/games/zandoro" --version)
[ "$got" = "zandoro $version" ] || fail "--version says \"$got\", not \"zandoro $version\""

# Installed where the install put it.
listing "$work/prefix" >"$work/before.txt"
run_game "$work/prefix/games/zandoro" installed
check_run installed
listing "$work/prefix" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "installed: the prefix changed"

# The whole tree moved to another folder: still finds its data beside itself.
mkdir "$work/elsewhere"
mv "$work/prefix" "$work/elsewhere/tree"
run_game "$work/elsewhere/tree/games/zandoro" moved
check_run moved
listing "$work/elsewhere/tree" >"$work/after_move.txt"
diff "$work/before.txt" "$work/after_move.txt" >&2 || fail "moved: the prefix changed"

# The program alone, with no data anywhere on its search path: a message and a non-zero status.
mkdir "$work/alone"
cp "$work/elsewhere/tree/games/zandoro" "$work/alone/"
home=$(mktemp -d "$work/home.XXXXXX")
status=0
(cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR -u ZANDORO_DATA HOME="$home" timeout 30 \
   "$work/alone/zandoro" --window 640x480) >"$work/alone.out" 2>"$work/alone.err" || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "no data: exit status $status"
grep -q "data.znd" "$work/alone.err" || { cat "$work/alone.err" >&2; fail "no data: no message naming data.znd"; }

echo "install test passed"
