#!/usr/bin/env bash
# How a split run grows with the document: bench/split_bench for each size and step, each in a
# process of its own (so each peak memory is its run's), and one table of them all.
#   bench/split_scaling.sh [--build DIR] [PAGES:EVERY ...]
# Without sizes: 500, 2000 and 5000 pages, each every 1 and every 10 pages (5000 pages every
# page takes long). The floor is the time to copy files of the pieces' sizes once more: what
# writing the pieces costs at the least.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
if [ "${1:-}" = "--build" ]; then
  build=$2
  shift 2
fi
bench=$build/bench/split_bench
[ -x "$bench" ] || { echo "$bench is missing: build the default preset first (scripts/build)" >&2; exit 1; }

runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(500:1 500:10 2000:1 2000:10 5000:1 5000:10)

rows=()
for run in "${runs[@]}"; do
  pages=${run%%:*} every=${run#*:}
  [ "$every" != "$run" ] || every=1
  echo "== $pages pages, every $every" >&2
  log=$(mktemp)
  if ! "$bench" "$pages" "$every" | tee "$log" >&2; then
    echo "split_bench $pages $every failed" >&2
  fi
  rows+=("$(grep '^row ' "$log" || echo "row $pages $every - - - - - -")")
  rm -f "$log"
done

printf '\n%6s %6s %7s %10s %12s %12s %11s %11s\n' pages every pieces time "per piece" \
  "peak memory" "copy floor" "written"
for row in "${rows[@]}"; do
  read -r _ pages every pieces seconds perPiece peak floor written <<<"$row"
  printf '%6s %6s %7s %8s s %9s ms %8s MB %9s s %8s MB\n' "$pages" "$every" "$pieces" \
    "$seconds" "$perPiece" "$peak" "$floor" "$written"
done
