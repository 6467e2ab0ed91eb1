# Sourced by the packaging tests.
quorvel_table="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/programs/deliverables.hpp"

# The program names, one a line, read from the one table of the programs.
quorvel_programs() {
  sed -n 's/^ *{"\([a-z_0-9]*\)", {.*/\1/p' "$quorvel_table"
}

# What an installation holds, relative to its prefix, one path a line.
quorvel_installed_files() {
  local p
  for p in $(quorvel_programs); do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  echo "share/man/man1/quorvel.1.gz"
  echo "bin/quorvel-compare"
  echo "share/man/man1/quorvel-compare.1.gz"
  echo "share/doc/quorvel/README.md"
  echo "share/doc/quorvel/copyright"
  echo "share/quorvel/quorvel-bench.html"
  echo "lib/python3/dist-packages/quorvel.py"
}

# A scripted dialogue and what quorvel_0100 writes for it.
quorvel_dialogue_input=$'10\n12\n0.3\n20\n\n'
quorvel_dialogue_output=$'\nINPUT PART\n==========\nEnter first price: Enter last price: Enter stride: Enter tax percent: \nTAX TABLE\n=========\n       Price              Tax      Price with tax\n-------------------------------------------------\n       10.00             2.00               12.00\n       10.30             2.06               12.36\n       10.60             2.12               12.72\n       10.90             2.18               13.08\n       11.20             2.24               13.44\n       11.50             2.30               13.80\n       11.80             2.36               14.16\nPress ENTER to finish the program.'

# The last two lines quorvel-compare writes for that dialogue: its summary,
# wrapped at 80 columns.
quorvel_compare_summary=$'told apart: 4 of 15; not told apart: 0000 0001 0010 0110 0111 1001 1010 1011\n    1100 1101 1110'

# Checks an installed tree under root/prefix: exactly the expected files (and
# the further ones given, relative to the prefix), the programs executable,
# every page name a link to quorvel.1.gz, and one program run on the scripted
# dialogue. Prints what is wrong and fails.
quorvel_check_tree() {
  local root=$1 prefix=$2 actual expected p out
  shift 2
  expected=$({ quorvel_installed_files; [ $# -eq 0 ] || printf '%s\n' "$@"; } | sed "s|^|${prefix#/}/|" | sort)
  actual=$(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
  if [ "$actual" != "$expected" ]; then
    echo "installed files differ from the expected list:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    return 1
  fi
  for p in $(quorvel_programs); do
    [ -x "$root$prefix/bin/$p" ] || { echo "not executable: bin/$p" >&2; return 1; }
    [ -L "$root$prefix/share/man/man1/$p.1.gz" ] &&
      [ "$(readlink "$root$prefix/share/man/man1/$p.1.gz")" = quorvel.1.gz ] ||
      { echo "share/man/man1/$p.1.gz is not a link to quorvel.1.gz" >&2; return 1; }
  done
  # Each run bounded as the runners of the other tests bound theirs: 50 s
  # (timeout kills its whole process group) and 1 MB of output.
  out=$(printf '%s' "$quorvel_dialogue_input" | timeout 50 "$root$prefix/bin/quorvel_0100" | head -c 1000000) ||
    { echo "installed quorvel_0100 failed or ran past 50 s" >&2; return 1; }
  if [ "$out" != "$quorvel_dialogue_output" ]; then
    echo "installed quorvel_0100 wrote:" >&2
    echo "$out" >&2
    return 1
  fi
  out=$(printf '%s' "$quorvel_dialogue_input" | timeout 50 "$root$prefix/bin/quorvel-compare" - | head -c 1000000 || true)
  if [ "$(printf '%s\n' "$out" | tail -n 2)" != "$quorvel_compare_summary" ]; then
    echo "installed quorvel-compare wrote:" >&2
    echo "$out" >&2
    return 1
  fi
  # The Python client, found where it is installed, judges through the tool.
  out=$(cd / && PYTHONPATH="$root$prefix/lib/python3/dist-packages" timeout 60 /usr/bin/python3 -c '
import sys, quorvel
with quorvel.Judge(tool=sys.argv[1], jobs=1) as j:
    print(" ".join(j.judge(sys.argv[2].encode()).told_apart))' "$root$prefix/bin/quorvel-compare" \
    "$quorvel_dialogue_input" 2>&1 || true)
  if [ "$out" != "0011 0101 1000 1111" ]; then
    echo "the installed Python client gave:" >&2
    echo "$out" >&2
    return 1
  fi
}
