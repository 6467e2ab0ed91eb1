#!/usr/bin/env bash
# Checks the house style of every C++ file under console/ taxtable/ programs/ engine/ compare/ web/
# tests/ benchmarks/ fuzz/ tools/: clang-format (.clang-format) must leave
# each file unchanged, and clang-tidy (.clang-tidy) must find nothing.
#
#   tools/lint.sh [BUILD_DIR...]  check; clang-tidy reads the compile_commands.json
#                                 of the build directories (default: build)
#   tools/lint.sh --fix           rewrite the files with clang-format instead
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=()
for d in console taxtable programs engine compare web tests benchmarks fuzz tools; do
  [ -d "$d" ] && dirs+=("$d")
done
mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.hpp' -o -name '*.h' \) | sort)

if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

[ $# -gt 0 ] || set -- build
status=0
echo "clang-format: ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}" || status=1

# One compilation database from those of the build directories; a source in
# several keeps its first entry. A precompiled header that a build forces in
# is left out (clang-tidy cannot read g++'s, nor a clang++ one made with other
# options): each source includes the header itself. A unity build's entry
# (a generated file that includes several sources) becomes one entry for
# each source it includes, with the same flags: each is checked alone.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
python3 - "$db/compile_commands.json" "$@" <<'PY'
import json, os, re, sys
entries, seen = [], set()
for build in sys.argv[2:]:
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: configure first (cmake --preset default)")
    for e in json.load(open(path)):
        f = os.path.normpath(os.path.join(e["directory"], e["file"]))
        sources = [f]
        if re.search(r"/Unity/unity_\d+_cxx\.cxx$", f):
            sources = re.findall(r'^#include "([^"]+)"$', open(f).read(), re.M)
        for source in sources:
            if source in seen:
                continue
            seen.add(source)
            command = re.sub(r" -Winvalid-pch| (-Xclang )?-include(-pch)? (-Xclang )?\S*cmake_pch\.hxx\S*", "",
                             e["command"])
            entries.append(dict(e, file=source, command=command.replace(f, source)))
json.dump(entries, open(sys.argv[1], "w"))
PY
# Sources missing from the compilation database (for instance those of an
# option that is off) borrow the flags of their nearest neighbour in it.
# One clang-tidy a core; each source's line "[k/N] path" is printed when it
# is done, its findings below it.
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep -E '\.(cpp|cc)$')
jobs=$(nproc)
echo "clang-tidy: ${#sources[@]} sources, $jobs at a time"
for i in "${!sources[@]}"; do
  printf '%s\0%s\0' "[$((i + 1))/${#sources[@]}]" "${sources[$i]}"
done |
  xargs -0 -n 2 -P "$jobs" sh -c \
    'out=$(clang-tidy -p "$0" --quiet --extra-arg=-Wno-unknown-warning-option "$2" 2>&1) && echo "$1 $2" ||
       { printf "%s %s\n%s\n" "$1" "$2" "$(printf "%s\n" "$out" | grep -v "warnings generated")" >&2; exit 1; }' "$db" ||
  status=1

[ "$status" -eq 0 ] && echo "lint: clean" || echo "lint: failed (make format rewrites the layout; tidy findings are fixed by hand)" >&2
exit "$status"
