#!/usr/bin/env bash
# Peak resident memory (KiB, from /usr/bin/time) of every program on a normal
# dialogue and on the same dialogue with a hostile first line:
#   tools/measure_memory.sh [BIN_DIR] [SIZE]
# SIZE bytes (default 1 GiB) of leading zeros, of decimals, of blanks, of
# letters after the number, of binary bytes after the number; a number of a
# million digits (reading as 10), another (too large: Data_Error, status 1);
# an exponent of a thousand digits. Each cell is the peak and the exit status.
set -euo pipefail
bin=${1:-build/bin}
size=${2:-1073741824}
rest='\n15\n0.5\n10\n\n'

fill() { head -c "$size" /dev/zero | tr '\0' "$1"; }
shape() {
  case $1 in
    normal) printf "10$rest" ;;
    zeros) fill 0; printf "10$rest" ;;
    decimals) printf '10.'; fill 7; printf "$rest" ;;
    blanks) fill ' '; printf "10$rest" ;;
    letters) printf '10'; fill x; printf "$rest" ;;
    binary) printf '10 '; head -c "$size" /dev/urandom | tr '\n' '\r'; printf "$rest" ;;
    million) printf '9.'; head -c 999999 /dev/zero | tr '\0' 9; printf "$rest" ;;
    too_large) printf '1'; head -c 999999 /dev/zero | tr '\0' 0; printf "$rest" ;;
    exponent) printf '1e-'; head -c 1000 /dev/zero | tr '\0' 9; printf "$rest" ;;
  esac
}

shapes=(normal zeros decimals blanks letters binary million too_large exponent)
printf '%-13s' program
printf ' %12s' "${shapes[@]}"
echo
tmp=$(mktemp)
for program in "$bin"/quorvel_*; do
  printf '%-13s' "$(basename "$program")"
  for s in "${shapes[@]}"; do
    status=0
    shape "$s" | /usr/bin/time -f %M -o "$tmp" "$program" >/dev/null 2>&1 || status=$?
    printf ' %9s/%-2s' "$(tail -1 "$tmp")" "$status"
  done
  echo
done
rm -f "$tmp"
