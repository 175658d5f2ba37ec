#!/usr/bin/env bash
# Process start to the first frame, headless: load the start scene, run one frame, exit.
# Usage: bench/start_to_first_frame.sh [path/to/gaslaws] [runs]
set -euo pipefail
app=${1:-build/release/gaslaws}
runs=${2:-20}
script=$(mktemp)
trap 'rm -f "$script"' EXIT
echo "frames 1" > "$script"
"$app" --headless --script "$script" > /dev/null  # warm the file cache
total=0
best=999999
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$app" --headless --script "$script" > /dev/null
  took=$(( ($(date +%s%N) - start) / 1000 ))
  total=$(( total + took ))
  (( took < best )) && best=$took
done
echo "start to first frame: mean $(( total / runs )) us, best $best us over $runs runs"
