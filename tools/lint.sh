#!/usr/bin/env bash
# Checks the house style of every C++ file under console/ taxtable/ programs/
# tests/ benchmarks/ fuzz/ tools/: clang-format (.clang-format) must leave
# each file unchanged, and clang-tidy (.clang-tidy) must find nothing.
#
#   tools/lint.sh [BUILD_DIR]   check; clang-tidy reads BUILD_DIR/compile_commands.json
#   tools/lint.sh --fix         rewrite the files with clang-format instead
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=()
for d in console taxtable programs tests benchmarks fuzz tools; do
  [ -d "$d" ] && dirs+=("$d")
done
mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.hpp' -o -name '*.h' \) | sort)

if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

build=${1:-build}
status=0
echo "clang-format: ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}" || status=1

if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure first (cmake --preset default)" >&2
  exit 1
fi
# Sources missing from the compilation database (for instance those of an
# option that is off) borrow the flags of their nearest neighbour in it.
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep -E '\.(cpp|cc)$')
echo "clang-tidy: ${#sources[@]} sources"
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P "$(nproc)" sh -c \
    'out=$(clang-tidy -p "$0" --quiet --extra-arg=-Wno-unknown-warning-option "$1" 2>&1) ||
       { printf "%s\n" "$out" | grep -v "warnings generated" >&2; exit 1; }' "$build" ||
  status=1

[ "$status" -eq 0 ] && echo "lint: clean" || echo "lint: failed (make format rewrites the layout; tidy findings are fixed by hand)" >&2
exit "$status"
