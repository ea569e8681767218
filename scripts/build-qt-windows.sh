#!/usr/bin/env bash
# Builds Qt for the Windows desktop program once: Debian's own qtbase source
# (the version of the machine's Qt, whose host tools the cross-build uses),
# cross-compiled with MinGW-w64 as static libraries, with the features the
# program needs and no more, installed into a cache outside the repository:
#
#   DZ_QT_WINDOWS (default ~/.cache/dizidoviz/qt6-windows-x86_64)
#
# When the cache is there already, it does nothing. It takes about half an
# hour of two cores; run it under `nice` beside other work.
#
# The source comes through a deb-src list of its own (for the Debian suites
# the machine installs from) with apt lists of its own in the work folder; the
# machine's apt lists are left alone. apt checks the source's .dsc against the
# archive's signed index, and this script each file against the .dsc.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

prefix=${DZ_QT_WINDOWS:-$HOME/.cache/dizidoviz/qt6-windows-x86_64}
done_mark="$prefix/dizidoviz-qt-build.txt"
if [ -f "$done_mark" ]; then
  echo "Qt for Windows is there already: $prefix"
  exit 0
fi

start=$(date +%s)

# The host tools (moc, rcc, uic ...) and the MinGW-w64 toolchain.
scripts/install-deps.sh

package=qt6-base
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
upstream=${version%%+*}

work="$prefix.work"
rm -rf "$work"
mkdir -p "$work/source" "$work/apt/lists/partial"
# A deb-src list of its own, for the Debian suites the machine installs from,
# read with lists and caches of its own: the machine's apt lists and caches
# stay exactly as they are.
entries=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(IDENTIFIER)' |
  awk '$4 == "Packages" && $1 ~ /debian/ && $3 == "main" { print "deb-src " $1 " " $2 " main" }' | sort -u)
[ -n "$entries" ] || { echo "no Debian suite found among the machine's apt lists" >&2; exit 1; }
echo "$entries" >"$work/apt/deb-src.list"
apt_private=(-o Dir::Etc::sourcelist="$work/apt/deb-src.list" -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update -qq
cd "$work/source"
apt-get "${apt_private[@]}" source --download-only -qq "$package=$version"
dsc=$(ls ./*.dsc)
# Every file the .dsc lists, checked against its SHA-256 there.
awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' "$dsc" >sha256
[ -s sha256 ] || { echo "no SHA-256 sums in $dsc" >&2; exit 1; }
sha256sum --quiet -c sha256
dpkg-source --no-check -x "$dsc" qtbase >/dev/null
echo "qtbase $version: fetched and checked ($(du -sh qtbase | cut -f1))"

# The project's own MinGW-w64 toolchain; Qt's host tools are Debian's.
cat >"$work/toolchain.cmake" <<EOF
include("$repo/cmake/mingw-w64-x86_64.cmake")
unset(CMAKE_CROSSCOMPILING_EMULATOR)
EOF

# Core, Gui, Widgets, Network (the one-copy rule's local socket), Test (the
# desktop program's tests), OpenGL (the Windows platform plugin of this Qt
# version does not build without it; it loads OpenGL at run time, if ever),
# the windows, offscreen and windowsvista plugins. The libraries Qt needs come
# from its own 3rdparty folder. Debian's source has no wintab (tablet events)
# and no bundled libjpeg.
cmake -S qtbase -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_opengl=ON -DFEATURE_opengl_dynamic=ON \
  -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_doubleconversion=OFF \
  >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)"
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null

minutes=$(( ($(date +%s) - start + 59) / 60 ))
{
  echo "qtbase $version for x86_64-w64-mingw32, static, built by scripts/build-qt-windows.sh"
  echo "built in $minutes minutes on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
} >"$done_mark"
rm -rf "$work"
echo "Qt $upstream for Windows built in $minutes minutes: $prefix"
