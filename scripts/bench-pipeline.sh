#!/usr/bin/env bash
# Measures the command-line program against a plain decode-and-split of the
# same file, on generated design documents of several sizes and both layouts.
#
#   scripts/bench-pipeline.sh [--sizes "10000 100000 200000"] [--repeat N] [--compare OLD_CLI]
#
# Two runs are timed on each document:
#   - the one-process conversion `convert INPUT.txt` (load, recognise, review,
#     convert) into a fresh data area;
#   - the two-step pipeline: `load` (load, recognise, write the grid file),
#     then `convert --grid` into a fresh data area.
# The baseline is
#   iconv -f UTF-16LE -t UTF-8 FILE | awk -F'\t' '{n+=NF} END{print n}'
# Each figure is the best of N runs (default 3), so that other load on the
# machine disturbs it least. Peak memory is the maximum resident set of the
# one-process conversion, and for the pipeline the larger of its two commands.
# After the table, the ratios are set against the goals:
#   at 100,000 lines, convert at most 8 times the baseline and its peak at most
#   6 times the file, the two-step pipeline at most 20 times the baseline; the
#   time per line of convert at 200,000 lines not above that at 10,000.
# With --compare, an older build of dizidoviz-cli runs on the same documents,
# and its grid files and data files must be byte-identical.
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

# The goals.
convert_goal=8       # convert INPUT.txt, times the baseline
peak_goal=6          # its peak memory, times the file
pipeline_goal=20     # load then convert --grid, times the baseline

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

# convert_text CLI DOC OUT: the one-process conversion into a fresh data area
# under OUT; leaves the peak resident set in kilobytes in OUT/peak.
convert_text() {
  local cli="$1" doc="$2" out="$3"
  rm -rf "$out" && mkdir -p "$out/data"
  /usr/bin/time -f %M -o "$out/peak" "$cli" convert "$doc" --data-area "$out/data" \
    --config-dir "$config" --date 2026/12/01 2>"$out/convert.log"
}

mib_of() { calc "$(cat "$1") / 1024"; }

header="| lines | layout | file MiB | baseline s | convert s | ratio | lines/s | peak MiB (x file) | pipeline s | ratio | pipeline peak MiB |"
rule="|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
if [ -n "$old_cli" ]; then
  header="$header before convert s | ratio | peak MiB (x file) | before pipeline s | ratio | outputs |"
  rule="$rule---:|---:|---:|---:|---:|---|"
fi
echo "$header"
echo "$rule"
summary="$work/summary"
: >"$summary"
for lines in $sizes; do
  for layout in plain lettered; do
    doc="$work/doc_${lines}_$layout.txt"
    "$generate" "$lines" "$layout" "$doc"
    bytes=$(stat -c %s "$doc")
    mib=$(calc "$bytes / 1048576")
    base=$(best_of baseline "$doc")
    one=$(best_of convert_text "$cli" "$doc" "$work/new-one")
    one_peak=$(mib_of "$work/new-one/peak")
    two=$(best_of pipeline "$cli" "$doc" "$work/new")
    two_peak=$(mib_of "$work/new/peak")
    row=$(printf '| %d | %s | %.1f | %.3f | %.3f | %.1f | %.0f | %.0f (%.1f) | %.3f | %.1f | %.0f |' \
      "$lines" "$layout" "$mib" "$base" "$one" "$(calc "$one / $base")" "$(calc "$lines / $one")" \
      "$one_peak" "$(calc "$one_peak / $mib")" "$two" "$(calc "$two / $base")" "$two_peak")
    echo "$lines $layout $base $one $(calc "$one_peak / $mib") $two" >>"$summary"
    if [ -n "$old_cli" ]; then
      old_one=$(best_of convert_text "$old_cli" "$doc" "$work/old-one")
      old_one_peak=$(mib_of "$work/old-one/peak")
      old_two=$(best_of pipeline "$old_cli" "$doc" "$work/old")
      same=identical
      { cmp -s "$work/old/doc.grid" "$work/new/doc.grid" && diff -r -q "$work/old/data" "$work/new/data" >/dev/null &&
        diff -r -q "$work/old-one/data" "$work/new-one/data" >/dev/null; } || same=DIFFERENT
      row="$row $(printf ' %.3f | %.1f | %.0f (%.1f) | %.3f | %.1f | %s |' "$old_one" "$(calc "$old_one / $base")" \
        "$old_one_peak" "$(calc "$old_one_peak / $mib")" "$old_two" "$(calc "$old_two / $base")" "$same")"
    fi
    echo "$row"
  done
done

# The goals, per layout, from the sizes measured (100,000 lines, and the time
# per line at 200,000 against 10,000).
echo
awk -v convert_goal="$convert_goal" -v peak_goal="$peak_goal" -v pipeline_goal="$pipeline_goal" '
  function verdict(ok) { return ok ? "met" : "NOT met" }
  {
    lines = $1; layout = $2; base = $3; one = $4; peak = $5; two = $6
    if (!(layout in seen)) { seen[layout] = 1; order[++layouts] = layout }
    per_line[layout, lines] = one / lines
    if (lines == 100000) {
      printf "%-8s convert at 100000 lines: %.1f times the baseline (goal %d: %s)\n", layout, one / base,
        convert_goal, verdict(one / base <= convert_goal)
      printf "%-8s convert peak memory at 100000 lines: %.1f times the file (goal %d: %s)\n", layout, peak,
        peak_goal, verdict(peak <= peak_goal)
      printf "%-8s load then convert --grid at 100000 lines: %.1f times the baseline (goal %d: %s)\n", layout,
        two / base, pipeline_goal, verdict(two / base <= pipeline_goal)
    }
  }
  END {
    for (i = 1; i <= layouts; ++i) {
      layout = order[i]
      if ((layout, 10000) in per_line && (layout, 200000) in per_line) {
        r = per_line[layout, 200000] / per_line[layout, 10000]
        printf "%-8s convert time per line at 200000 lines: %.2f times that at 10000 (goal: at most 1, %s)\n",
          layout, r, verdict(r <= 1)
      }
    }
  }' "$summary"
