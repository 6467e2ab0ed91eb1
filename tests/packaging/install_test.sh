#!/usr/bin/env bash
# "cmake --install BUILD --prefix P" puts the sixteen programs in P/bin, the
# manual in P/share/man/man1 and the README and copyright file in
# P/share/doc/quorvel, and nothing else anywhere under P.
set -euo pipefail
build=$1
. "$(dirname "$0")/programs.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/prefix" >/dev/null
quorvel_check_tree "$root" /prefix
echo "install: ok"
