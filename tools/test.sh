#!/usr/bin/env bash
# Configures, builds and runs the test suite of each preset given (default:
# default, sanitize, web), then sums them up in one last line,
# "N passed, N failed", where a suite whose build failed counts as one
# failure. Every suite runs even when an earlier one failed; the status is 1
# when a build or a test failed.
#   tools/test.sh [PRESET...]
# "web" stands for the web page: its build is the page (preset web,
# emscripten) copied into build/web/, and its tests are those of the other
# suites that need the page (label "page": the page in a browser, its engine
# under node, the installation), which those suites leave to it.
# The first preset builds in the foreground; the others are configured and
# built one after another in the background from then on, while the tests
# of the ones before them run: those tests leave cores idle while they wait
# on pipes, pauses, browsers and their slowest member, and the builds take
# up the slack. A background build's output goes to a log that is shown
# when it fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
[ $# -gt 0 ] || set -- default sanitize web
presets=("$@")
jobs=$(nproc)
passed=0
failed=0
status=0
work=$(mktemp -d)
build_pid=""
trap '[ -z "$build_pid" ] || kill -- -"$build_pid" 2>/dev/null; rm -rf "$work"' EXIT
case " ${presets[*]} " in *" web "*) web_apart=1 ;; *) web_apart=0 ;; esac

# build PRESET: configures (its output shown only when it fails) and builds;
# writes the seconds it took to $work/PRESET.seconds, and 0 or 1 to
# $work/PRESET.built when done.
build() {
  local preset=$1 start=$SECONDS ok=0
  if [ "$preset" = web ]; then
    cmake --preset web >"$work/web.configure" 2>&1 && cmake --build --preset web --target page -j"$jobs" &&
      mkdir -p build/web && cp build-web/quorvel-bench.html build/web/ || ok=1
  elif ! cmake --preset "$preset" >"$work/$preset.configure" 2>&1; then
    ok=1
  else
    cmake --build --preset "$preset" -j"$jobs" || ok=1
  fi
  if [ $ok -ne 0 ]; then
    cat "$work/$preset.configure" >&2
    echo "== $preset: build failed" >&2
  fi
  echo $((SECONDS - start)) >"$work/$preset.seconds"
  echo $ok >"$work/$preset.built"
  return $ok
}

# Builds the presets given one after another, in the background, in a
# process group of their own that the end of this script stops.
start_builds() {
  set -m
  { for p in "$@"; do build "$p" >"$work/$p.log" 2>&1; done; } &
  build_pid=$!
  set +m
}

for i in "${!presets[@]}"; do
  preset=${presets[$i]}
  if [ "$i" -eq 0 ]; then
    echo "== $preset: build"
    build "$preset"
    [ "${#presets[@]}" -eq 1 ] || start_builds "${presets[@]:1}"
  else
    while [ ! -f "$work/$preset.built" ]; do sleep 1; done
    if [ "$(cat "$work/$preset.built")" -ne 0 ]; then
      cat "$work/$preset.log" >&2
    else
      echo "== $preset: built alongside the tests before it"
    fi
  fi
  if [ "$(cat "$work/$preset.built")" -ne 0 ]; then
    failed=$((failed + 1))
    status=1
    continue
  fi
  echo "== $preset: tests (built in $(cat "$work/$preset.seconds") s)"
  start=$SECONDS
  if [ "$preset" = web ]; then
    : >"$work/ctest.log"
    for p in "${presets[@]}"; do
      [ "$p" != web ] && [ "$(cat "$work/$p.built" 2>/dev/null)" = 0 ] || continue
      ctest --preset "$p" -j"$jobs" -L page | tee -a "$work/ctest.log"
    done
  elif [ "$web_apart" = 1 ]; then
    ctest --preset "$preset" -j"$jobs" -LE page | tee "$work/ctest.log"
  else
    ctest --preset "$preset" -j"$jobs" | tee "$work/ctest.log"
  fi
  echo "== $preset: tests ran in $((SECONDS - start)) s"
  # ctest closes each run with "100% tests passed, 0 tests failed out of 74".
  summaries=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/ctest.log")
  if [ -z "$summaries" ]; then
    echo "== $preset: ctest gave no summary" >&2
    failed=$((failed + 1))
    status=1
    continue
  fi
  while read -r summary; do
    total=${summary##* out of }
    bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$bad" -eq 0 ] || status=1
  done <<<"$summaries"
done

echo "$passed passed, $failed failed"
exit "$status"
