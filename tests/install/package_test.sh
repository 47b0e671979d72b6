#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION -- the Debian package: `cpack -G DEB` into a folder of its
# own, then its contents and control fields, lintian (no errors), the AppStream metainfo, the
# desktop entry and the manual page as the package ships them. As root, when no zandoro package
# is installed already, the package is also installed with apt, the game run from the menu's
# command under Xvfb and from a user's PATH, and removed again (also when a check fails).
set -euo pipefail
build=$(realpath "$1")
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zandoro-package.XXXXXX")
. "$(dirname "$0")/../smoke/xvfb_session.sh"
. "$(dirname "$0")/installed_game.sh"
installed=
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y zandoro >/dev/null 2>&1 ||
      echo "could not remove the zandoro package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/zandoro_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"

# The files, where Debian keeps them.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
for path in /usr/games/zandoro /usr/share/games/zandoro/data.znd \
  /usr/share/games/zandoro/scripts.znd /usr/share/applications/org.zandoro.Zandoro.desktop \
  /usr/share/metainfo/org.zandoro.Zandoro.metainfo.xml /usr/share/man/man6/zandoro.6.gz \
  /usr/share/doc/zandoro/README.md /usr/share/doc/zandoro/LICENSE \
  /usr/share/doc/zandoro/copyright /usr/share/doc/zandoro/changelog.gz \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zandoro.png; do
  grep -qx "$path" "$work/contents.txt" || fail "the package lacks $path"
done

# The control fields: the version, the section and the libraries the game runs with.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libadplug- libspeexdsp1 libstdc++6 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# lintian: no errors (its other tags are shown).
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.txt" >&2 || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

# The shipped files: the binary stripped, the icons at their sizes, metainfo, desktop entry, man.
dpkg-deb -x "$deb" "$work/root"
file "$work/root/usr/games/zandoro" | grep -q ", stripped" || fail "the game is not stripped"
for size in 16 32 48 64 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/zandoro.png" |
    grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon ${size}x${size} is wrong"
done
appstreamcli validate --no-net --pedantic \
  "$work/root/usr/share/metainfo/org.zandoro.Zandoro.metainfo.xml" >&2 ||
  fail "appstreamcli rejects the metainfo"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/org.zandoro.Zandoro.metainfo.xml" ||
  fail "the metainfo's release is not $version"
desktop-file-validate "$work/root/usr/share/applications/org.zandoro.Zandoro.desktop" >&2 ||
  fail "desktop-file-validate rejects the desktop entry"
man_warnings=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/zandoro.6.gz" 2>&1 >"$work/man.txt")
[ -z "$man_warnings" ] || fail "the manual page has warnings: $man_warnings"
grep -q "Zandoro $version" "$work/man.txt" || fail "the manual page does not give the version"

# A real install, as root on a machine that has no zandoro package of its own.
if [ "$(id -u)" -ne 0 ] || dpkg-query -W -f='${Status}' zandoro 2>/dev/null | grep -q installed; then
  echo "package test passed (not installed: needs root and no zandoro package installed)"
  exit 0
fi
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
# From the menu: the desktop entry's command, as the desktop runs it.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.zandoro.Zandoro.desktop)
command=$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v "$exec_line") ||
  fail "the desktop entry's command $exec_line is not on a user's PATH"
start_xvfb
run_game "$command" package
check_run package
# From any folder, in a user's login shell.
got=$(runuser -u nobody -- bash -lc 'cd / && zandoro --version') || fail "zandoro not found on a user's PATH"
[ "$got" = "zandoro $version" ] || fail "the installed zandoro --version says \"$got\""
echo "package test passed (installed, run and removed)"
