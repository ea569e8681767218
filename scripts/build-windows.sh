#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, dizidoviz-cli.exe and every test of the
# core and the command line into build-windows/ (statically linked, with
# Debian's MinGW-w64 toolchain; no benchmarks). When the Qt of
# scripts/build-qt-windows.sh is there (DZ_QT_WINDOWS, default
# ~/.cache/dizidoviz/qt6-windows-x86_64), also the desktop program
# dizidoviz.exe and its tests, without the PDF pane. Its tests compare the
# sample's conversion with the Linux build's (build/), when there.
set -euo pipefail
cd "$(dirname "$0")/.."
qt=${DZ_QT_WINDOWS:-$HOME/.cache/dizidoviz/qt6-windows-x86_64}
if [ -f "$qt/dizidoviz-qt-build.txt" ]; then
  # Qt's host tools (moc, rcc) are the machine's Qt of the same version.
  gui=(-DDZ_BUILD_GUI=ON -DDZ_PDF_PANE=OFF -DDZ_QT_WINDOWS="$qt"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
else
  gui=(-DDZ_BUILD_GUI=OFF -DDZ_QT_WINDOWS=)
fi
cmake -S . -B build-windows -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDZ_BUILD_BENCH=OFF "${gui[@]}" \
  -DDZ_LINUX_CLI="$PWD/build/src/cli/dizidoviz-cli" "$@" >/dev/null
cmake --build build-windows -j "$(nproc)"
