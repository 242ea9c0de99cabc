#!/usr/bin/env bash
# Installs the build tree given as $1 into a temporary prefix, then checks the layout, the desktop
# entry (desktop-file-validate), the AppStream metainfo (appstreamcli validate), `hemlun --version`
# and that the installed program finds its sheet reader; then builds the Debian package with cpack
# and runs lintian on it.
set -euo pipefail
build=$1
with_sheet=${2:-0}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ -e "$prefix/$1" ] || fail "missing $1"; }

expect bin/hemlun
# The reader is the program's own, not a command: off the PATH.
[ -e "$prefix/bin/hemlun-sheet" ] && fail "hemlun-sheet is installed in bin/"
[ "$with_sheet" = 1 ] && expect lib/hemlun/hemlun-sheet
expect share/man/man1/hemlun.1.gz
expect share/doc/hemlun/copyright
expect share/doc/hemlun/changelog.gz
expect share/applications/hemlun.desktop
expect share/metainfo/org.hemlun.hemlun.metainfo.xml
expect share/icons/hicolor/scalable/apps/hemlun.svg
expect share/icons/hicolor/48x48/apps/hemlun.png
expect share/icons/hicolor/128x128/apps/hemlun.png
expect "share/hemlun/Hemlun软件帮助.html"
expect "share/hemlun/默认模板/84.grf"

# The help document and the manual page send the reader to the installed user guide: every place
# either names under the package's prefix is there.
for named in "share/hemlun/Hemlun软件帮助.html" share/man/man1/hemlun.1.gz; do
  paths=$(zcat -f "$prefix/$named" | grep -o '/usr/share/doc/hemlun/[^"<； ]*' | sort -u)
  [ -n "$paths" ] || fail "$named names no installed user guide"
  for path in $paths; do expect "${path#/usr/}"; done
done
# Every page of docs/ is installed with it, so the pages' links to each other hold there too.
while read -r page; do expect "share/doc/hemlun/${page#./}"; done < <(cd "$here/../../docs" && find . -name '*.md')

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
# The release text the windows show: the project's major.minor.
expected=$(sed -n 's/^project(Hemlun VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$version" = "Hemlun $expected" ] || fail "hemlun --version printed '$version', expected 'Hemlun $expected'"

if [ "$with_sheet" = 1 ]; then
  # The installed program reads a workbook through the installed reader. A restore from nowhere
  # seeds a new data folder (database included) before it is refused.
  home=$work/home
  env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/hemlun" --home "$home" restore "$work/nothing" >/dev/null 2>&1 || true
  [ -f "$home/DataBase.mdb" ] || fail "restore did not seed $home"
  env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/hemlun" --home "$home" import goods "$here/../data/exchange/goods.xls" >"$work/import.out" 2>&1 ||
    fail "the installed hemlun could not import through its reader: $(cat "$work/import.out")"
fi

# The Debian package, as the README builds it, is lintian clean of errors.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.out" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.out")"
deb=$(ls "$work"/package/hemlun_*.deb)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
configured=$(sed -n 's/^HEMLUN_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$maintainer" = "$configured" ] || fail "the package's maintainer is '$maintainer', not HEMLUN_MAINTAINER '$configured'"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1 ||
  fail "lintian found errors in $(basename "$deb"):
$(grep '^E:' "$work/lintian.out" || cat "$work/lintian.out")"
echo "installed layout, desktop entry, metainfo, --version, the reader and the package all fine"
