#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, dizidoviz-cli.exe and every test of the
# core and the command line into build-windows/ (statically linked, with
# Debian's MinGW-w64 toolchain; no desktop program, no benchmarks). Its tests
# compare the sample's conversion with the Linux build's (build/), when there.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-windows -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDZ_BUILD_GUI=OFF -DDZ_BUILD_BENCH=OFF \
  -DDZ_LINUX_CLI="$PWD/build/src/cli/dizidoviz-cli" "$@" >/dev/null
cmake --build build-windows -j "$(nproc)"
