#!/usr/bin/env bash
# Checks the arithmetic on a platform whose long double is not x87 extended
# precision: builds the programs, the unit tests and the sweeps for it
# (preset wasm: WebAssembly run by node; preset aarch64: run by qemu-user)
# beside the native build, then checks that
#   - the unit tests pass there;
#   - each sweep on the stride of ctest (every 4099th) passes there with as
#     many checks as natively;
#   - the example dialogues and a few others, piped, give the same standard
#     output, standard error and exit status there as natively, in all sixteen
#     programs;
#   - the comparison with the model on the dialogues of make test (300,
#     seed 2026) gives the same counts there as natively, none failed.
# Ends with one line, "<preset>-check: passed in N s" or what failed.
#   tools/cross_check.sh wasm|aarch64 [CASES]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

preset=${1:-}
cases=${2:-300}
case $preset in
  wasm) run=(node) suffix=.js ;;
  aarch64) run=(qemu-aarch64 -L /usr/aarch64-linux-gnu) suffix= ;;
  *)
    echo "usage: $0 wasm|aarch64 [CASES]" >&2
    exit 2
    ;;
esac
there=build-$preset
jobs=$(nproc)
start=$SECONDS
failures=0
fail() {
  echo "  FAILED: $*"
  failures=$((failures + 1))
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== $preset: build (and the native programs and sweeps)"
log=$tmp/log
if ! { cmake --preset default && cmake --build build -j"$jobs" --target programs write_sweep conversion_sweep \
  read_sweep midpoint_sweep; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "$preset-check: the native build failed" >&2
  exit 1
fi
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j"$jobs"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "$preset-check: the $preset build failed" >&2
  exit 1
fi
echo "   built in $((SECONDS - start)) s"

step=$SECONDS
echo "== $preset: unit tests"
"${run[@]}" "$there/tests/unit_tests$suffix" >"$log" 2>&1
status=$?
grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$log" | sed 's/^/   /'
[ $status -eq 0 ] || fail "unit tests, status $status"
echo "   in $((SECONDS - step)) s"

step=$SECONDS
echo "== $preset: sweeps on every 4099th item, here and natively"
for sweep in write_sweep conversion_sweep read_sweep midpoint_sweep; do
  here=$("${run[@]}" "$there/tests/$sweep$suffix" --stride 4099 2>&1 | grep -oE '[0-9]+ checks, [0-9]+ failures')
  native=$(build/tests/$sweep --stride 4099 2>&1 | grep -oE '[0-9]+ checks, [0-9]+ failures')
  echo "   $sweep: ${here:-no report} ($preset), ${native:-no report} (native)"
  if [ -z "$here" ] || [ "$here" != "$native" ] || [[ $here != *" 0 failures" ]]; then fail "$sweep"; fi
done
echo "   in $((SECONDS - step)) s"

step=$SECONDS
echo "== $preset: dialogues piped through all sixteen, here and natively"
mapfile -t programs < <(sed -n 's/^ *{"\([a-z_0-9]*\)", {.*/\1/p' programs/deliverables.hpp)
# A quotient of 2.5 that rounds to 3, one just below 2.5 that rounds to 2, a
# tax of 55 bits in hundredths, hundredths turned back into single precision.
printf '0\n2.5\n1\n10\n\n' >"$tmp/dialogue.1"
printf '1\n2\n0.4\n0\n\n' >"$tmp/dialogue.2"
printf '13123511\n13123513\n0.01\n6\n\n' >"$tmp/dialogue.3"
printf '0.58\n0.58\n0.01\n25\n\n' >"$tmp/dialogue.4"
dialogues=("$tmp/dialogue."{1,2,3,4} examples/dialogues/*)
runs=0
for dialogue in "${dialogues[@]}"; do
  for program in "${programs[@]}"; do
    "${run[@]}" "$there/bin/$program$suffix" <"$dialogue" >"$tmp/out.here" 2>"$tmp/err.here"
    here=$?
    build/bin/"$program" <"$dialogue" >"$tmp/out.native" 2>"$tmp/err.native"
    native=$?
    runs=$((runs + 1))
    if [ $here -ne $native ] || ! cmp -s "$tmp/out.here" "$tmp/out.native" ||
      ! cmp -s "$tmp/err.here" "$tmp/err.native"; then
      fail "$program on $dialogue: status $here ($preset), $native (native), or other bytes"
    fi
  done
done
echo "   ${#dialogues[@]} dialogues, $runs runs compared, in $((SECONDS - step)) s"

step=$SECONDS
echo "== $preset: the model comparison ($cases dialogues, seed 2026), here and natively"
mkdir "$tmp/bin"
for program in "${programs[@]}"; do
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${run[*]}" "$PWD/$there/bin/$program$suffix" >"$tmp/bin/$program"
  chmod +x "$tmp/bin/$program"
done
here=$(python3 tests/differential/compare_with_model.py "$tmp/bin" --cases "$cases" --seed 2026 | tail -1)
native=$(python3 tests/differential/compare_with_model.py build/bin --cases "$cases" --seed 2026 | tail -1)
echo "   $here ($preset)"
echo "   $native (native)"
if [ "$here" != "$native" ] || [[ $here != *" 0 failed"* ]]; then fail "the model comparison"; fi
echo "   in $((SECONDS - step)) s"

if [ $failures -eq 0 ]; then
  echo "$preset-check: passed in $((SECONDS - start)) s"
else
  echo "$preset-check: $failures failed, in $((SECONDS - start)) s"
  exit 1
fi
