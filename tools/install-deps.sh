#!/usr/bin/env bash
# Installs what building and testing need, from Debian's archive. Runs as
# root, or through sudo for a normal user.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(
  build-essential cmake ninja-build pkg-config git
  libsodium-dev libical-dev libgmime-3.0-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  clang-format-14  # the formatter check (tools/check-format.sh)
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n fonts-noto-cjk
  librsvg2-bin
  libfuse3-dev fuse3  # tests: the simulated network drive
  poppler-utils  # tests: printed PDF files read back
  imagemagick  # tests: pictures written and decoded by another program
  scdoc  # the man pages
  appstream dbus-daemon  # tests: the metainfo validated; a private session bus
  debhelper dpkg-dev lintian  # the Debian package and its check
  python3 python3-icalendar  # tests: mbox and iCalendar files read and made by other libraries
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
