#!/usr/bin/env bash
# Makes the README's picture of the PDF pane under a virtual display: the
# bundled sample loaded and recognised, and beside the grid its print (a
# stand-in PDF drawn from the text by build/tests/app/gui/print-pdf).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot_pdf.png}"
cmake --build build --target dizidoviz print-pdf
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp samples/sample_road.txt "$work/"
cp -r samples/config "$work/config"
QT_QPA_PLATFORM=offscreen build/tests/app/gui/print-pdf "$work/sample_road.txt" "$work/sample_road.pdf"
xvfb-run -a -s "-screen 0 1600x900x24" \
  build/src/app/gui/dizidoviz --config-dir "$work/config" --open "$work/sample_road.txt" --row 20 --grab "$out"
echo "wrote $out"
