#!/usr/bin/env bash
# The Windows program, under wine, loads and converts the bundled sample into
# a data area in a folder named データ領域 (given with "\" separators) and
# writes the same data files, byte for byte, as the Linux program.
# Usage: sample_matches_linux.sh WINE WINDOWS_CLI LINUX_CLI SOURCE_DIR
set -euo pipefail
wine=$1 windows_cli=$2 linux_cli=$3 source=$4
sample=$source/samples/sample_road.txt
config=$source/samples/config
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A Unix path as Windows names it under wine: drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

for side in linux windows; do mkdir -p "$work/$side/データ領域"; done
"$linux_cli" load "$sample" --config-dir "$config" --grid-out "$work/linux/sample_road.grid" 2>/dev/null
"$linux_cli" convert --grid "$work/linux/sample_road.grid" --data-area "$work/linux/データ領域" \
  --config-dir "$config" --date 2026/12/01 >/dev/null

"$wine" "$windows_cli" load "$(windows_path "$sample")" --config-dir "$(windows_path "$config")" \
  --grid-out "$(windows_path "$work/windows/sample_road.grid")" 2>/dev/null
"$wine" "$windows_cli" convert --grid "$(windows_path "$work/windows/sample_road.grid")" \
  --data-area "$(windows_path "$work/windows/データ領域")" --config-dir "$(windows_path "$config")" \
  --date 2026/12/01 >"$work/windows/out.txt"
grep -q '工事no 1 で転送終了' "$work/windows/out.txt" || { cat "$work/windows/out.txt"; exit 1; }

# The grids agree but for the PDF path of their first line.
cmp <(tail -n +2 "$work/linux/sample_road.grid") <(tail -n +2 "$work/windows/sample_road.grid")
linux_files=$(cd "$work/linux/データ領域" && ls)
windows_files=$(cd "$work/windows/データ領域" && ls)
if [ "$linux_files" != "$windows_files" ]; then
  echo "different files: Linux: $linux_files; Windows: $windows_files"
  exit 1
fi
[ "$(echo "$linux_files" | wc -l)" -ge 10 ] || { echo "too few files: $linux_files"; exit 1; }
for f in $linux_files; do
  cmp "$work/linux/データ領域/$f" "$work/windows/データ領域/$f"
done
echo "$(echo "$linux_files" | wc -l) data files identical"
