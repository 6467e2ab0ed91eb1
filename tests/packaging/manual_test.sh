#!/usr/bin/env bash
# The manual page renders without a single warning.
set -euo pipefail
page=$1
warnings=$(groff -man -ww -z "$page" 2>&1)
if command -v mandoc >/dev/null; then
  warnings+=$(mandoc -T lint -W warning "$page" 2>&1)
fi
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
echo "manual: ok"
