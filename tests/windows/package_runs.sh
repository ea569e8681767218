#!/usr/bin/env bash
# The Windows package, unzipped into a fresh folder, runs its sample as its
# README says: load, convert into a data area folder named データ領域 given
# relative to the unzipped folder, and inspect.
# Usage: package_runs.sh WINE SOURCE_DIR
set -euo pipefail
wine=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zip=$("$source/scripts/package-windows.sh" --no-build "$work/dist")
mkdir "$work/unzipped"
unzip -q "$zip" -d "$work/unzipped"
cd "$work/unzipped/$(basename "$zip" .zip)"
for f in dizidoviz-cli.exe README.txt samples/sample_road.txt samples/config/README.md; do
  [ -f "$f" ] || { echo "missing from the package: $f"; exit 1; }
done
grep -q 'データ領域' README.txt && grep -q 'Run the command-line sample' README.txt

mkdir データ領域
"$wine" dizidoviz-cli.exe load 'samples\sample_road.txt' --config-dir 'samples\config' \
  --grid-out sample_road.dzgrid 2>/dev/null
"$wine" dizidoviz-cli.exe convert --grid sample_road.dzgrid --data-area データ領域 --config-dir 'samples\config' \
  >out.txt
expected=$(printf 'データ領域= データ領域\\\n工事no 1 で転送終了')
[ "$(cat out.txt)" = "$expected" ] || { echo "convert printed:"; cat out.txt; exit 1; }
[ -s データ領域/0000001n.UCH ] && [ -s データ領域/N_KOJI.RDM ]
"$wine" dizidoviz-cli.exe inspect データ領域 --project 1 >inspect.txt
grep -q '0000001n' inspect.txt || { head inspect.txt; exit 1; }
echo "package $(basename "$zip") runs its sample"
