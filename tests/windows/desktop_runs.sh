#!/usr/bin/env bash
# The packaged desktop program under wine, with a real (virtual) display:
# unzipped into a folder with a Japanese name, it opens the sample, recognises
# it and saves a picture of its window; a second copy started with another
# file hands it to the running copy, which opens it, and ends.
# Usage: desktop_runs.sh WINE SOURCE_DIR [PICTURE.png]
# (xvfb-run gives the display; PICTURE.png keeps the picture.)
set -euo pipefail
wine=$1 source=$2 keep=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
work=$(mktemp -d)
first=""
cleanup() {
  [ -z "$first" ] || kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
zip=$("$source/scripts/package-windows.sh" --no-build "$work/dist")
folder="$work/設計書フォルダ"
mkdir "$folder"
unzip -q "$zip" -d "$folder"
cd "$folder/$(basename "$zip" .zip)"
[ -f dizidoviz.exe ] || { echo "missing from the package: dizidoviz.exe"; exit 1; }
cp samples/sample_road.txt 道路.txt
cp samples/sample_road.txt 橋梁.txt
mkdir 設定

# The picture: the window with the recognised sample.
"$wine" dizidoviz.exe --config-dir 設定 --open 道路.txt --grab 画面.png
[ -s 画面.png ] || { echo "no picture"; exit 1; }
size=$(file 画面.png)
echo "$size"
case $size in *"PNG image data"*) ;; *) echo "not a PNG picture"; exit 1 ;; esac
[ -z "$keep" ] || cp 画面.png "$keep"

# The titles of the program's windows on the display (wine names them in UTF-8).
titles() {
  xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "\(DIZidoviz[^"]*\)".*/\1/p'
}
wait_for_title() {
  for _ in $(seq 120); do
    if titles | grep -q "$1"; then return 0; fi
    sleep 0.5
  done
  echo "no window titled ...$1; windows:"
  titles
  if [ -n "$first" ] && ! kill -0 "$first" 2>/dev/null; then
    status=0
    wait "$first" || status=$?
    echo "the first copy had ended, with $status"
  fi
  return 1
}
"$wine" dizidoviz.exe --config-dir 設定 --open 道路.txt &
first=$!
wait_for_title '道路\.txt'
second_status=0
timeout 60 "$wine" dizidoviz.exe --config-dir 設定 --open 橋梁.txt || second_status=$?
[ $second_status -eq 0 ] || { echo "the second copy ended with $second_status"; exit 1; }
wait_for_title '橋梁\.txt'
kill -0 "$first" || { echo "the first copy ended"; exit 1; }
echo "the desktop program drew the sample; a second copy handed 橋梁.txt to the first"
