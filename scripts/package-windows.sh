#!/usr/bin/env bash
# Builds the Windows programs and packs them for Windows users:
# dist/dizidoviz-<version>-win64.zip with dizidoviz-cli.exe, the desktop
# program dizidoviz.exe (when build-windows.sh built it: with the Qt of
# build-qt-windows.sh), a README in Japanese and English, the sample and its
# settings folder.
# Usage: package-windows.sh [--no-build] [DIST_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
dist=$(realpath -m "${1:-dist}")
[ $build -eq 0 ] || scripts/build-windows.sh
exe=build-windows/src/cli/dizidoviz-cli.exe
[ -f "$exe" ] || { echo "no $exe: run scripts/build-windows.sh first" >&2; exit 1; }
desktop=build-windows/src/app/gui/dizidoviz.exe
if grep -q '^DZ_BUILD_GUI:BOOL=ON$' build-windows/CMakeCache.txt; then
  [ -f "$desktop" ] || { echo "no $desktop: run scripts/build-windows.sh first" >&2; exit 1; }
else
  desktop=""
  echo "without the desktop program (no Qt for Windows: run scripts/build-qt-windows.sh once)" >&2
fi
version=$(sed -n 's/^project(DIZidoviz VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=dizidoviz-$version-win64

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/samples"
cp "$exe" ${desktop:+"$desktop"} "$stage/$name/"
# Notepad and every Windows editor read UTF-8 with a byte-order mark and CRLF.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' packaging/windows/README.txt; } >"$stage/$name/README.txt"
cp samples/sample_road.txt "$stage/$name/samples/"
cp -r samples/config "$stage/$name/samples/config"

mkdir -p "$dist"
rm -f "$dist/$name.zip"
(cd "$stage" && zip -qr -X "$dist/$name.zip" "$name")
echo "$dist/$name.zip"
