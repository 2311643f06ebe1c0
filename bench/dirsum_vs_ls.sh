#!/usr/bin/env bash
# Wall time of dirsum and of ls -l, 200 runs each one after the other, on the same generated
# 255-entry directory: the time of one run of each, and their ratio.
# Usage: bench/dirsum_vs_ls.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for i in $(seq 1000 1254); do echo "$i" > "$dir/FILE$i.TXT"; done
cd "$dir"
runs=200
time_of() {  # seconds for $runs runs of the command
  local start end
  start=$(date +%s.%N)
  for _ in $(seq $runs); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
d=$(PC_DRIVE_C="$dir" time_of "$build/dirtools/dirsum")
l=$(time_of ls -l)
awk -v d="$d" -v l="$l" -v n="$runs" 'BEGIN {
  printf "dirsum: %.2f ms a run\nls -l:  %.2f ms a run\nratio dirsum / ls -l: %.2f\n", d * 1000 / n, l * 1000 / n, d / l
}'
