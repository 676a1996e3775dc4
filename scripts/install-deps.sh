#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  # The translations: Qt's Linguist tools build them, Qt's own German texts come with them.
  qt6-tools-dev qt6-l10n-tools linguist-qt6 qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  fonts-liberation2 fontconfig
  libbenchmark-dev
  # Comparing the import's speed with pandas (bench/import_vs_pandas.py).
  python3-pandas
  # Importing timetable feeds: zip archives and CSV files.
  libzip-dev libcsv-dev
  # Boost.Geometry's spatial index, for arranging names.
  libboost-dev
  clang libclang-rt-dev
  # The layout check of every C++ file (scripts/check-format.sh).
  clang-format
  chromium
  # The package test: building the Debian package and checking the desktop files.
  dpkg-dev desktop-file-utils appstream shared-mime-info
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js with npm may come from another source than Debian; only ask Debian when it is missing.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
