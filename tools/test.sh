#!/usr/bin/env bash
# Configures, builds and runs the test suite of each preset given (default:
# default, then sanitize), then sums them up in one last line,
# "N passed, N failed", where a suite whose build failed counts as one
# failure. Every suite runs even when an earlier one failed; the status is 1
# when a build or a test failed.
#   tools/test.sh [PRESET...]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
[ $# -gt 0 ] || set -- default sanitize
jobs=$(nproc)
passed=0
failed=0
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

for preset in "$@"; do
  start=$SECONDS
  echo "== $preset: build"
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    echo "== $preset: configuration failed" >&2
    failed=$((failed + 1))
    status=1
    continue
  fi
  if ! cmake --build --preset "$preset" -j"$jobs"; then
    echo "== $preset: build failed" >&2
    failed=$((failed + 1))
    status=1
    continue
  fi
  echo "== $preset: tests (built in $((SECONDS - start)) s)"
  start=$SECONDS
  ctest --preset "$preset" -j"$jobs" | tee "$log"
  echo "== $preset: tests ran in $((SECONDS - start)) s"
  # ctest closes with "100% tests passed, 0 tests failed out of 74".
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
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
