#!/usr/bin/env bash
# Runs the libFuzzer targets (make fuzz):
#   fuzz/run.sh [SECONDS] [TARGET[:SECONDS]]...
# Each target runs for its own SECONDS (default: the first argument, or 60),
# FUZZ_JOBS of them at a time (default: the number of processors). Targets
# are "reader", "compare" and the sixteen program names; none named means all.
# The working corpus of a target grows in build-fuzz/corpus/<target>, seeded
# from fuzz/corpus/<target>; an input that breaks a check is written to
# build-fuzz/artifacts/<target>/. Copy a new input worth keeping into
# fuzz/corpus/<target>/ so that ctest replays it on every run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(reader compare)
  # Every program of the one table of the programs.
  mapfile -t -O 2 targets < <(sed -n 's/^ *{"\([a-z_0-9]*\)", {.*/\1/p' programs/deliverables.hpp)
fi

build=build-fuzz
jobs=${FUZZ_JOBS:-$(nproc)}
mkdir -p "$build/logs"

run_one() {
  local target=${1%%:*} time=$2
  [[ $1 == *:* ]] && time=${1#*:}
  local dict=fuzz/dialogue.dict
  [[ $target == reader ]] && dict=fuzz/reader.dict
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  local log="$build/logs/$target.log"
  echo "fuzzing $target for $time s (log: $log)"
  local timer=()
  [[ -x /usr/bin/time ]] && timer=(/usr/bin/time -f "%e s elapsed, %U s user, %S s system" -o "$log.time")
  if "${timer[@]}" "$build/fuzz/fuzz_$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
      -dict="$dict" -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
      "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "$target: $(grep -E 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no failure" \
      "$(cat "$log.time" 2>/dev/null)"
  else
    echo "$target: FAILED, see $log and $build/artifacts/$target/"
    return 1
  fi
}
export -f run_one
export build

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
