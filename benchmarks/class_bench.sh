#!/usr/bin/env bash
# quorvel-compare --class on a generated class (make bench):
#   benchmarks/class_bench.sh BIN_DIR [STUDENTS] [DIALOGUES]
# Makes STUDENTS (300) student folders of DIALOGUES (50) small dialogues
# each, as students write them (a table of 1 to 20 rows, now and then a
# refused value, a word or Windows line ends; some copied from a few shared
# dialogues), then times `quorvel-compare --class DIR -f csv` (best of 3,
# wall clock, its default worker processes) and measures its peak memory
# (maximum resident set, of the tool and of the largest worker), on that
# class and on one twice as large, to show how memory grows with the
# students; the same for the class page (--format html, written into a
# stand-in page: the tool's memory does not depend on the page's size),
# beside the JSON gradebook's, whose class summary (the shared dialogues)
# both compute and CSV does not.
# Prints the figures and the goals.
set -euo pipefail
bin=$1
students=${2:-300}
dialogues=${3:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_class() {  # DIR STUDENTS
  awk -v n="$2" -v d="$dialogues" -v dir="$1" 'BEGIN {
    srand(2027)
    split("0.5 1 0.25 0.3 2 0.1", strides, " ")
    split("10 20 25 12.5 6 0", taxes, " ")
    for (s = 0; s < n; s++) {
      folder = sprintf("%s/student%04d", dir, s)
      system("mkdir -p " folder)
      for (i = 0; i < d; i++) {
        if (rand() < 0.1) {  # one of a few shared dialogues
          k = int(rand() * 5)
          text = (10 + k) "\n" (12 + k) "\n0.5\n20\n\n"
        } else {
          first = int(rand() * 100); span = int(rand() * 5)
          text = ""
          if (rand() < 0.1) text = text "-" int(rand() * 9 + 1) "\n"
          text = text first "\n" first + span "\n"
          if (rand() < 0.05) text = text "abc\n"
          text = text strides[int(rand() * 6) + 1] "\n" taxes[int(rand() * 6) + 1] "\n\n"
        }
        if (rand() < 0.05) gsub(/\n/, "\r\n", text)
        file = sprintf("%s/d%02d", folder, i)
        printf "%s", text > file
        close(file)
      }
    }
  }'
}

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }

# Peak resident memory in KiB of the tool and of its largest worker: the
# tool's own from /usr/bin/time, the workers' from their /proc status.
peak_kib() {  # CLASS [FORMAT] [JOBS]
  local jobs=()
  if [ -n "${3:-}" ]; then jobs=(-j "$3"); fi
  /usr/bin/time -f '%M' -o "$work/time" "$bin/quorvel-compare" "${jobs[@]}" --class "$1" -f "${2:-csv}" >/dev/null
  cat "$work/time"
}
printf '<html><script type="application/json" id="embedded">/*@EMBEDDED@*/</script></html>\n' >"$work/page.html"
export QUORVEL_PAGE=$work/page.html

make_class "$work/class" "$students"
make_class "$work/double" $((students * 2))

best=
for rep in 1 2 3; do
  start=$(now)
  "$bin/quorvel-compare" --class "$work/class" -f csv >"$work/out.csv"
  t=$(calc "$(now) - $start")
  if [ -z "$best" ] || [ "$(calc "($t < $best) ? 1 : 0")" = 1 ]; then best=$t; fi
done
rows=$(($(wc -l <"$work/out.csv") - 1))
one=$(peak_kib "$work/class")
two=$(peak_kib "$work/double")
single=$(/usr/bin/time -f '%M' "$bin/quorvel-compare" -j 1 --class "$work/class" -f csv 2>&1 >/dev/null | tail -n 1)
single2=$(/usr/bin/time -f '%M' "$bin/quorvel-compare" -j 1 --class "$work/double" -f csv 2>&1 >/dev/null | tail -n 1)

printf '\nquorvel-compare --class: %d students x %d small dialogues, to CSV (%d rows)\n' "$students" "$dialogues" "$rows"
printf '  %-44s %8.2f s (best of 3, %s processors)\n' "time" "$best" "$(nproc)"
printf '  %-44s %8.1f MiB\n' "peak memory, largest process ($students students)" "$(calc "$one / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, largest process ($((students * 2)) students)" "$(calc "$two / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, one process (-j 1, $students)" "$(calc "$single / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, one process (-j 1, $((students * 2)))" "$(calc "$single2 / 1024")"
growth=$(calc "($single2 - $single) / $students")
start=$(now)
"$bin/quorvel-compare" --class "$work/class" -f html >"$work/class.html"
html_time=$(calc "$(now) - $start")
html_one=$(peak_kib "$work/class" html)
html_two=$(peak_kib "$work/double" html)
html_single=$(peak_kib "$work/class" html 1)
html_single2=$(peak_kib "$work/double" html 1)
json_single=$(peak_kib "$work/class" json 1)
json_single2=$(peak_kib "$work/double" json 1)
# The page's cost beyond the gradebook's: the larger of the two classes'.
more=$((html_single - json_single))
more2=$((html_single2 - json_single2))
html_more=$((more > more2 ? more : more2))
printf '  %-44s %8.2f KiB per student\n' "growth with the students (-j 1)" "$growth"
printf '\nthe class page (--format html), %.1f MB\n' "$(calc "$(wc -c <"$work/class.html") / 1000000")"
printf '  %-44s %8.2f s\n' "time" "$html_time"
printf '  %-44s %8.1f MiB\n' "peak memory, largest process ($students students)" "$(calc "$html_one / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, largest process ($((students * 2)) students)" "$(calc "$html_two / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, one process (-j 1, $students)" "$(calc "$html_single / 1024")"
printf '  %-44s %8.1f MiB\n' "peak memory, one process (-j 1, $((students * 2)))" "$(calc "$html_single2 / 1024")"
printf '  %-44s %8.1f MiB\n' "the JSON gradebook, one process (-j 1, $students)" "$(calc "$json_single / 1024")"
printf '  %-44s %8.1f MiB\n' "the JSON gradebook, one process (-j 1, $((students * 2)))" "$(calc "$json_single2 / 1024")"
printf '  %-44s %8.0f KiB\n' "the page's more than the JSON gradebook" "$html_more"
status=0
goal() {
  if [ "$1" = 1 ]; then printf '  met  %s\n' "$2"; else printf '  MISS %s\n' "$2"; status=1; fi
}
goal "$(calc "($best <= 5) ? 1 : 0")" "at most 5 s for $students students x $dialogues dialogues to CSV"
goal "$(calc "($one <= 32768 && $single <= 32768) ? 1 : 0")" "peak memory at most 32 MiB"
# The gradebook itself: a student's row of the class summary and, for the
# shared dialogues, 12 bytes per dialogue and its name: about 1 KiB per
# student of 50 dialogues.
goal "$(calc "($growth <= 2) ? 1 : 0")" "memory grows only by the gradebook (at most 2 KiB per student of $dialogues dialogues)"
goal "$(calc "($html_one <= 32768 && $html_single <= 32768) ? 1 : 0")" "the class page: peak memory at most 32 MiB"
goal "$(calc "($html_more <= 1024) ? 1 : 0")" "the class page: at most 1 MiB more than the JSON gradebook, whatever the students"
exit $status
