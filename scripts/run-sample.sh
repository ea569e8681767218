#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the bundled
# sample: load and recognise it, then convert it into a fresh data area.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
out=out/sample
rm -rf "$out" && mkdir -p "$out/data"
build/src/cli/dizidoviz-cli load samples/sample_road.txt --config-dir samples/config --grid-out "$out/sample_road.grid"
build/src/cli/dizidoviz-cli convert --grid "$out/sample_road.grid" --data-area "$out/data" \
  --config-dir samples/config --date 2026/12/01
ls -l "$out/data"
build/src/cli/dizidoviz-cli inspect "$out/data" --project 1 > "$out/project1.txt"
echo "The grid file is $out/sample_road.grid; project 1 decoded record by record is in $out/project1.txt"
