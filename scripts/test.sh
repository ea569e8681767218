#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux build's,
# then the core and command-line tests of the Windows build under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(
  export QT_QPA_PLATFORM=offscreen
  ctest --test-dir build --output-on-failure -j "$(nproc)"
)
start=$(date +%s)
scripts/build-windows.sh
scripts/test-windows.sh
echo "Windows build and tests took $(($(date +%s) - start)) s"
