#!/usr/bin/env bash
# Makes the README's pictures of the desktop program under a virtual display
# (xvfb-run), each in a fresh settings folder, as a first start shows them:
#   docs/screenshot.png      the bundled sample recognised, screen 1920 x 1080
#   docs/review_panel.png    the bridge sample and its review panel, screen 1366 x 768
#   docs/screenshot_pdf.png  the bundled sample beside its print, screen 1366 x 768
#                            (a stand-in PDF drawn from the text by build/tests/app/gui/print-pdf)
# With a folder as its argument the pictures go there instead of docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
mkdir -p "$out"
cmake --build build --target dizidoviz print-pdf
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# grab SCREEN FOLDER TEXT ROW PICTURE
grab() {
  local screen="$1" folder="$2" text="$3" row="$4" picture="$5"
  rm -rf "$folder/config"
  cp -r samples/config "$folder/config"
  xvfb-run -a -s "-screen 0 ${screen}x24" \
    build/src/app/gui/dizidoviz --config-dir "$folder/config" --open "$folder/$text" --row "$row" --grab "$picture"
  echo "wrote $picture"
}

mkdir -p "$work/plain" "$work/bridge" "$work/print"
cp samples/sample_road.txt "$work/plain/"
cp tests/data/bridge_midsize.txt "$work/bridge/"
cp samples/sample_road.txt "$work/print/"
QT_QPA_PLATFORM=offscreen build/tests/app/gui/print-pdf "$work/print/sample_road.txt" "$work/print/sample_road.pdf"

grab 1920x1080 "$work/plain" sample_road.txt 20 "$out/screenshot.png"
grab 1366x768 "$work/bridge" bridge_midsize.txt 1 "$out/review_panel.png"
grab 1366x768 "$work/print" sample_road.txt 20 "$out/screenshot_pdf.png"
