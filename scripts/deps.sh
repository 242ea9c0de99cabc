#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; quiet when all are there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config libsqlite3-dev libpq-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
  libqrencode-dev libfreexl-dev libsodium-dev libquazip1-qt6-dev libseccomp-dev
  libssl-dev
  fonts-noto-cjk fonts-wqy-microhei fonts-arphic-uming fonts-dejavu-core fonts-urw-base35
  qt6-translations-l10n
)
if [ "${1:-}" = "--tests" ]; then
  # Only the tests need these: fixtures, PDF text and fonts, QR decoding, the desktop files, the
  # Debian package's checks and the throwaway database server.
  packages+=(poppler-utils zbar-tools python3-xlwt sqlite3 desktop-file-utils appstream lintian postgresql)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
