#!/usr/bin/env bash
# Peak resident memory (KiB, from /usr/bin/time) of every program for each
# way a run can end, and the report it ends with:
#   tools/measure_endings.sh [BIN_DIR]
# complete: a whole dialogue and its final ENTER; Data_Error: a word at the
# first prompt; End_Error: an empty input; Check_Error: a row count or a
# price in hundredths beyond 32 bits (only the programs that convert);
# Output_Error: standard output on /dev/full; Input_Error: standard input a
# directory. Each cell is the peak and the exit status.
set -euo pipefail
bin=${1:-build/bin}
endings=(complete Data_Error End_Error Check_Error Output_Error Input_Error)

feed() { # ending program: the input of that ending
  case $1 in
    complete | Output_Error) printf '10\n15\n0.5\n10\n\n' ;;
    Data_Error) printf 'abc\n' ;;
    Check_Error) case $2 in
        */quorvel_0110 | */quorvel_1100) printf '3e7\n' ;;
        *) printf '0\n1e9\n0.01\n0\n\n' ;;
      esac ;;
  esac
}

run() { # ending program: runs one program and prints "peak/status"
  local tmp status=0 output=/dev/null
  case $1:$2 in
    Check_Error:*/quorvel_0110 | Check_Error:*/quorvel_1100 | Check_Error:*/quorvel_1000) ;;
    Check_Error:*/quorvel_1010 | Check_Error:*/quorvel_1011 | Check_Error:*/quorvel_1111) ;;
    Check_Error:*) echo -; return ;;
    Output_Error:*) output=/dev/full ;;
  esac
  tmp=$(mktemp)
  if [ "$1" = Input_Error ]; then
    /usr/bin/time -f %M -o "$tmp" "$2" </ >"$output" 2>/dev/null || status=$?
  else
    feed "$1" "$2" | /usr/bin/time -f %M -o "$tmp" "$2" >"$output" 2>/dev/null || status=$?
  fi
  echo "$(tail -1 "$tmp")/$status"
  rm -f "$tmp"
}

printf '%-13s' program
printf ' %12s' "${endings[@]}"
echo
for program in "$bin"/quorvel_*; do
  printf '%-13s' "$(basename "$program")"
  for e in "${endings[@]}"; do printf ' %12s' "$(run "$e" "$program")"; done
  echo
done
