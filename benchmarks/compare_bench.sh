#!/usr/bin/env bash
# quorvel-compare against the equivalent shell loop (make bench):
#   benchmarks/compare_bench.sh BIN_DIR [DIALOGUES] [SAMPLE]
# Generates DIALOGUES (10000) dialogues with small tables, times the tool on
# all of them (best of 3, wall clock, its default worker processes) and a
# shell loop on a sample of SAMPLE (200) of them: seventeen program runs per
# dialogue, standard output compared with cmp, exit status and failure kind
# with test. Prints the time per dialogue of both, their ratio, and the goals.
set -euo pipefail
bin=$1
count=${2:-10000}
sample=${3:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Dialogues as a user writes them: four values (a table of 1 to 20 rows, now
# and then a refused value or a word) and the closing ENTER.
mkdir "$work/all" "$work/sample"
awk -v n="$count" -v dir="$work/all" 'BEGIN {
  srand(2026)
  split("0.5 1 0.25 0.3 2 0.1", strides, " ")
  split("10 20 25 12.5 6 0", taxes, " ")
  for (i = 0; i < n; i++) {
    first = int(rand() * 100); span = int(rand() * 5)
    text = ""
    if (rand() < 0.1) text = text "-" int(rand() * 9 + 1) "\n"
    text = text first "\n" first + span "\n"
    if (rand() < 0.05) text = text "abc\n"
    text = text strides[int(rand() * 6) + 1] "\n" taxes[int(rand() * 6) + 1] "\n\n"
    file = sprintf("%s/d%05d", dir, i)
    printf "%s", text > file
    close(file)
  }
}'
step=$((count / sample))
for ((i = 0; i < sample; i++)); do cp "$work/all/$(printf 'd%05d' $((i * step)))" "$work/sample/"; done

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }

best=
for rep in 1 2 3; do
  start=$(now)
  "$bin/quorvel-compare" "$work/all" >/dev/null || [ $? -eq 1 ]
  t=$(calc "$(now) - $start")
  if [ -z "$best" ] || [ "$(calc "($t < $best) ? 1 : 0")" = 1 ]; then best=$t; fi
done

programs=()
for p in "$bin"/quorvel_[01][01][01][01]; do programs+=("$(basename "$p")"); done
kind() { sed -n 's/^quorvel_[0-9]*: \([A-Za-z_]*\).*/\1/p' "$1"; }
start=$(now)
for f in "$work/sample"/*; do
  set +e
  "$bin/quorvel_0100" <"$f" >"$work/ref.out" 2>"$work/ref.err"
  ref_status=$?
  ref_kind=$(kind "$work/ref.err")
  marks=
  for p in "${programs[@]}"; do
    [ "$p" = quorvel_0100 ] && continue
    "$bin/$p" <"$f" >"$work/out" 2>"$work/err"
    status=$?
    if cmp -s "$work/ref.out" "$work/out" && [ $status = $ref_status ] && [ "$(kind "$work/err")" = "$ref_kind" ]; then
      marks+=.
    else
      marks+=x
    fi
  done
  set -e
  echo "$f $marks" >/dev/null
done
shell=$(calc "$(now) - $start")

tool_us=$(calc "$best / $count * 1000000")
shell_us=$(calc "$shell / $sample * 1000000")
ratio=$(calc "$shell_us / $tool_us")
printf '\nquorvel-compare: %d dialogues with small tables, all sixteen programs each\n' "$count"
printf '  %-34s %10.1f us per dialogue (best of 3: %.3f s)\n' "quorvel-compare ($(nproc) processors)" "$tool_us" "$best"
printf '  %-34s %10.1f us per dialogue (%d dialogues: %.2f s)\n' "shell loop, 17 processes each" "$shell_us" "$sample" "$shell"
printf '  %-34s %10.0fx\n' "quorvel-compare faster by" "$ratio"
status=0
goal() {
  if [ "$1" = 1 ]; then printf '  met  %s\n' "$2"; else printf '  MISS %s\n' "$2"; status=1; fi
}
goal "$(calc "($tool_us <= 50) ? 1 : 0")" "at most 50 us per dialogue for all sixteen programs"
goal "$(calc "($ratio >= 500) ? 1 : 0")" "at least 500x faster than the shell loop"
exit $status
