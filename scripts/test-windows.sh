#!/usr/bin/env bash
# Runs the Windows build's tests (build-windows/, made by build-windows.sh)
# under wine, in a wine prefix made fresh for this run: the core and
# command-line tests, and with the desktop program its Qt Test suites
# (offscreen) and the packaged program in a window (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG=-all
# No .NET and no HTML engine: the programs need neither, and the prefix is
# made much faster without them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Unix file names and arguments in the locale's encoding.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
wineserver=/usr/lib/wine/wineserver
rm -rf "$WINEPREFIX"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
start=$(date +%s)
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
"$wineserver" -w
echo "wine prefix made in $(($(date +%s) - start)) s"
# A test that fails is run once more: wine itself now and then drops a
# connection ("wine client error: recvmsg: Connection reset by peer"), which
# does not repeat; a failure of the program does. Every test also runs on
# Linux, once.
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --repeat until-pass:2
