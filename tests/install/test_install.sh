#!/usr/bin/env bash
# Installs the build tree given as $1 into a temporary prefix, then checks the layout, the desktop
# entry (desktop-file-validate), the AppStream metainfo (appstreamcli validate) and `hemlun --version`.
set -euo pipefail
build=$1
with_sheet=${2:-0}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ -e "$prefix/$1" ] || fail "missing $1"; }

expect bin/hemlun
[ "$with_sheet" = 1 ] && expect bin/hemlun-sheet
expect share/applications/hemlun.desktop
expect share/metainfo/org.hemlun.hemlun.metainfo.xml
expect share/icons/hicolor/scalable/apps/hemlun.svg
expect share/icons/hicolor/48x48/apps/hemlun.png
expect share/icons/hicolor/128x128/apps/hemlun.png
expect "share/hemlun/Hemlun软件帮助.html"
expect "share/hemlun/默认模板/84.grf"

# The PNGs are the sizes their folders say (width and height stand in the PNG header).
for size in 48 128; do
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/hemlun.png")
  [ $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) = "$size" ] && [ $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4)) = "$size" ] ||
    fail "hemlun.png in ${size}x${size} is not $size px"
done

desktop-file-validate "$prefix/share/applications/hemlun.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.hemlun.hemlun.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"

version=$(env -u DISPLAY QT_QPA_PLATFORM= "$prefix/bin/hemlun" --version)
expected=$(sed -n 's/^project(Hemlun VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$version" = "Hemlun $expected" ] || fail "hemlun --version printed '$version', expected 'Hemlun $expected'"
echo "installed layout, desktop entry, metainfo and --version all fine"
