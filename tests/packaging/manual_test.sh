#!/usr/bin/env bash
# The manual page (man(7) source, or compressed with gzip) renders without a
# single warning.
set -euo pipefail
page=$1
warnings=$(zcat -f "$page" | groff -man -ww -z 2>&1)
if command -v mandoc >/dev/null; then
  warnings+=$(zcat -f "$page" | mandoc -T lint -W warning 2>&1)
fi
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
echo "manual: ok"
