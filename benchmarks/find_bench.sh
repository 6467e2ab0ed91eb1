#!/usr/bin/env bash
# quorvel-compare --find under a budget in dialogues (make bench): for seeds
# 1 to 8, the files written with one worker, with two, and with two while
# two other processes keep both cores busy, must be the same bytes.
#   benchmarks/find_bench.sh BIN_DIR [DIALOGUES]   (default 100000)
set -uo pipefail
tool=$1/quorvel-compare
count=${2:-100000}
work=$(mktemp -d)
busy=()
trap 'for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
echo
echo "quorvel-compare --find --budget-dialogues $count, seeds 1 to 8: -j 1, -j 2, -j 2 under load"
same=0
for seed in 1 2 3 4 5 6 7 8; do
  start=$SECONDS
  "$tool" --find "$work/$seed-j1" --seed "$seed" --budget-dialogues "$count" -j 1 >/dev/null
  "$tool" --find "$work/$seed-j2" --seed "$seed" --budget-dialogues "$count" -j 2 >/dev/null
  for _ in 1 2; do
    sh -c 'while :; do :; done' &
    busy+=($!)
  done
  "$tool" --find "$work/$seed-load" --seed "$seed" --budget-dialogues "$count" -j 2 >/dev/null
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  busy=()
  files=$(ls "$work/$seed-j1" | paste -sd ' ')
  if diff -r "$work/$seed-j1" "$work/$seed-j2" >/dev/null && diff -r "$work/$seed-j1" "$work/$seed-load" >/dev/null; then
    same=$((same + 1))
    echo "  seed $seed: the same bytes three times ($files; $((SECONDS - start)) s)"
  else
    echo "  seed $seed: DIFFERENT files"
  fi
done
if [ "$same" -eq 8 ]; then
  echo "  met  byte-identical files for seeds 1 to 8 under -j 1, -j 2 and load"
else
  echo "  MISS byte-identical files for seeds 1 to 8 under -j 1, -j 2 and load ($same of 8)"
  exit 1
fi
