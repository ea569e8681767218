#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux build's,
# then the core and command-line tests of the Windows build under wine, and,
# when the Qt of scripts/build-qt-windows.sh is there, the Windows desktop
# program's tests and its packaged program in a window under wine. Qt itself
# is never built here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(
  export QT_QPA_PLATFORM=offscreen
  ctest --test-dir build --output-on-failure -j "$(nproc)"
)
qt=${DZ_QT_WINDOWS:-$HOME/.cache/dizidoviz/qt6-windows-x86_64}
if [ ! -f "$qt/dizidoviz-qt-build.txt" ]; then
  echo "the Windows desktop program was not built: run scripts/build-qt-windows.sh once, about 25 to 95 minutes"
fi
start=$(date +%s)
scripts/build-windows.sh
scripts/test-windows.sh
echo "Windows build and tests took $(($(date +%s) - start)) s"
