#!/usr/bin/env bash
# Configures, builds and runs the test suite of each preset given (default:
# default, then sanitize), then sums them up in one last line,
# "N passed, N failed", where a suite whose build failed counts as one
# failure. Every suite runs even when an earlier one failed; the status is 1
# when a build or a test failed.
#   tools/test.sh [PRESET...]
# The first preset builds in the foreground. Each next one is configured and
# built while the tests of the one before it run: those tests leave cores
# idle while they wait on pipes, pauses and their slowest member, and the
# build takes up the slack. Its output goes to a log that is shown when it
# fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
[ $# -gt 0 ] || set -- default sanitize
presets=("$@")
jobs=$(nproc)
passed=0
failed=0
status=0
work=$(mktemp -d)
build_pid=""
trap '[ -z "$build_pid" ] || kill -- -"$build_pid" 2>/dev/null; rm -rf "$work"' EXIT

# build PRESET: configures (its output shown only when it fails) and builds;
# writes the seconds it took to $work/PRESET.seconds.
build() {
  local preset=$1 start=$SECONDS
  if ! cmake --preset "$preset" >"$work/$preset.configure" 2>&1; then
    cat "$work/$preset.configure" >&2
    echo "== $preset: configuration failed" >&2
    return 1
  fi
  if ! cmake --build --preset "$preset" -j"$jobs"; then
    echo "== $preset: build failed" >&2
    return 1
  fi
  echo $((SECONDS - start)) >"$work/$preset.seconds"
}

# Starts building PRESET in the background, its output into $work/PRESET.log,
# in a process group of its own that the end of this script stops.
start_build() {
  set -m
  build "$1" >"$work/$1.log" 2>&1 &
  build_pid=$!
  set +m
}

for i in "${!presets[@]}"; do
  preset=${presets[$i]}
  if [ "$i" -eq 0 ]; then
    echo "== $preset: build"
    build "$preset"
    built=$?
  else
    wait "$build_pid"
    built=$?
    build_pid=""
    if [ "$built" -ne 0 ]; then
      cat "$work/$preset.log" >&2
    else
      echo "== $preset: built alongside the tests of ${presets[$((i - 1))]}"
    fi
  fi
  next=${presets[$((i + 1))]:-}
  [ -z "$next" ] || start_build "$next"
  if [ "$built" -ne 0 ]; then
    failed=$((failed + 1))
    status=1
    continue
  fi
  echo "== $preset: tests (built in $(cat "$work/$preset.seconds") s)"
  start=$SECONDS
  ctest --preset "$preset" -j"$jobs" | tee "$work/ctest.log"
  echo "== $preset: tests ran in $((SECONDS - start)) s"
  # ctest closes with "100% tests passed, 0 tests failed out of 74".
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/ctest.log" | tail -1)
  if [ -z "$summary" ]; then
    echo "== $preset: ctest gave no summary" >&2
    failed=$((failed + 1))
    status=1
    continue
  fi
  total=${summary##* out of }
  bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$bad" -eq 0 ] || status=1
done

echo "$passed passed, $failed failed"
exit "$status"
