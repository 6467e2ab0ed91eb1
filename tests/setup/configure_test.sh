#!/usr/bin/env bash
# Configuring on a machine without the xxHash header, or with one too old,
# stops at once: status non-zero, one CMake error that names the Debian
# package libxxhash-dev, and no build files written.
#   configure_test.sh SOURCE_DIR XXHASH_INCLUDE_DIR
# XXHASH_INCLUDE_DIR is where the header was found; the first case hides it.
set -euo pipefail
source_dir=$1
found=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# configure CASE ARGS...: configures into one build folder (the compiler is
# detected once) and checks how it fails.
configure() {
  local what=$1
  shift
  local status=0
  cmake -S "$source_dir" -B "$work/build" -G Ninja -DQUORVEL_TESTS=OFF "$@" >"$work/out" 2>"$work/err" || status=$?
  local errors
  errors=$(grep -c '^CMake Error' "$work/err" || true)
  if [ "$status" -eq 0 ] || [ "$errors" -ne 1 ] || ! grep -q 'libxxhash-dev' "$work/err" ||
    [ -e "$work/build/build.ninja" ]; then
    echo "$what: status $status, $errors errors, build.ninja $([ -e "$work/build/build.ninja" ] && echo written || echo absent)"
    cat "$work/err"
    failed=1
  fi
  rm -f "$work/build/CMakeCache.txt"
}

configure "no xxhash.h" -DCMAKE_IGNORE_PATH="$found"
mkdir "$work/old"
printf '#define XXH_VERSION_MAJOR    0\n#define XXH_VERSION_MINOR    7\n#define XXH_VERSION_RELEASE  3\n' \
  >"$work/old/xxhash.h"
configure "xxhash.h 0.7" -DQUORVEL_XXHASH_INCLUDE_DIR="$work/old"

[ "$failed" -eq 0 ] && echo "configure: ok"
exit "$failed"
