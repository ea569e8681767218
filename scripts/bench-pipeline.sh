#!/usr/bin/env bash
# Measures the whole command-line pipeline against a plain decode-and-split of
# the same file, on generated design documents of several sizes and both layouts.
#
#   scripts/bench-pipeline.sh [--sizes "10000 100000 200000"] [--repeat N] [--compare OLD_CLI]
#
# The pipeline is `load` (load, recognise, write the grid file) followed by
# `convert --grid` into a fresh data area. The baseline is
#   iconv -f UTF-16LE -t UTF-8 FILE | awk -F'\t' '{n+=NF} END{print n}'
# Each figure is the best of N runs (default 3), so that other load on the
# machine disturbs it least. Peak memory is the larger maximum resident set of
# the two commands. With --compare, an older build of dizidoviz-cli runs on the
# same documents, and its grid files and data files must be byte-identical.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="10000 100000 200000"
repeat=3
old_cli=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --compare) old_cli="$(realpath "$2")"; shift 2 ;;
    *) echo "usage: $0 [--sizes \"N ...\"] [--repeat N] [--compare OLD_CLI]" >&2; exit 2 ;;
  esac
done

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time; scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -d build ] || scripts/build.sh
cmake --build build --target dizidoviz-cli generate_document >/dev/null
cli="$PWD/build/src/cli/dizidoviz-cli"
generate="$PWD/build/bench/generate_document"
config="$PWD/samples/config"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
# calc EXPR: floating-point arithmetic.
calc() { awk "BEGIN { print $1 }"; }

# best_of CMD...: runs the command `repeat` times, prints the best wall time in seconds.
best_of() {
  local best="" t0 t1 t
  for ((i = 0; i < repeat; i++)); do
    t0=$(now); "$@" >/dev/null; t1=$(now)
    t=$(calc "$t1 - $t0")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

baseline() { iconv -f UTF-16LE -t UTF-8 "$1" | awk -F'\t' '{n+=NF} END{print n}'; }

# pipeline CLI DOC OUT: load and convert into a fresh data area under OUT;
# leaves the peak resident set in kilobytes in OUT/peak.
pipeline() {
  local cli="$1" doc="$2" out="$3"
  rm -rf "$out" && mkdir -p "$out/data"
  /usr/bin/time -f %M -o "$out/load.rss" "$cli" load "$doc" --config-dir "$config" --grid-out "$out/doc.grid" 2>"$out/load.log"
  /usr/bin/time -f %M -o "$out/convert.rss" "$cli" convert --grid "$out/doc.grid" --data-area "$out/data" \
    --config-dir "$config" --date 2026/12/01 2>"$out/convert.log"
  cat "$out/load.rss" "$out/convert.rss" | sort -n | tail -1 >"$out/peak"
}

header="| lines | layout | file MiB | baseline s | pipeline s | lines/s | peak MiB (x file) | ratio |"
rule="|---:|---|---:|---:|---:|---:|---:|---:|"
if [ -n "$old_cli" ]; then
  header="$header before s | before peak MiB | before ratio | outputs |"
  rule="$rule---:|---:|---:|---|"
fi
echo "$header"
echo "$rule"
for lines in $sizes; do
  for layout in plain lettered; do
    doc="$work/doc_${lines}_$layout.txt"
    "$generate" "$lines" "$layout" "$doc"
    bytes=$(stat -c %s "$doc")
    mib=$(calc "$bytes / 1048576")
    base=$(best_of baseline "$doc")
    run=$(best_of pipeline "$cli" "$doc" "$work/new")
    peak=$(calc "$(cat "$work/new/peak") / 1024")
    row=$(printf '| %d | %s | %.1f | %.3f | %.3f | %.0f | %.0f (%.1f) | %.1f |' "$lines" "$layout" "$mib" "$base" "$run" \
      "$(calc "$lines / $run")" "$peak" "$(calc "$peak / $mib")" "$(calc "$run / $base")")
    if [ -n "$old_cli" ]; then
      old=$(best_of pipeline "$old_cli" "$doc" "$work/old")
      old_peak=$(calc "$(cat "$work/old/peak") / 1024")
      same=identical
      cmp -s "$work/old/doc.grid" "$work/new/doc.grid" && diff -r -q "$work/old/data" "$work/new/data" >/dev/null ||
        same=DIFFERENT
      row="$row $(printf ' %.3f | %.0f | %.1f | %s |' "$old" "$old_peak" "$(calc "$old / $base")" "$same")"
    fi
    echo "$row"
  done
done
