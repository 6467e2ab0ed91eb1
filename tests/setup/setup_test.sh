#!/usr/bin/env bash
# tools/setup.sh as a first run meets it, with stand-ins for id, dpkg-query
# and apt-get first on PATH: whatever apt-get writes, a successful
# installation prints one line; a failed one shows apt-get's output and
# says what failed; nothing missing prints nothing; a user who is not root
# is told the one command to run.
#   setup_test.sh SOURCE_DIR
set -uo pipefail
setup=$1/tools/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-ins: FAKE_UID is the user id; the packages named in FAKE_MISSING
# are not installed; apt-get writes 40 lines, notes its arguments in
# $work/apt-calls, and fails its install when FAKE_APT_FAILS is set.
cat >"$work/bin/id" <<'SH'
#!/bin/sh
echo "$FAKE_UID"
SH
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
for p; do :; done
case " $FAKE_MISSING " in *" $p "*) exit 1 ;; esac
printf 'install ok installed'
SH
cat >"$work/bin/apt-get" <<SH
#!/bin/sh
echo "\$*" >>"$work/apt-calls"
i=0
while [ \$i -lt 20 ]; do echo "apt says \$i"; echo "apt warns \$i" >&2; i=\$((i + 1)); done
[ "\$1" = install ] && [ -n "\${FAKE_APT_FAILS:-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
exit 0
SH
chmod +x "$work/bin/"*

failed=0
# check WHAT STATUS STDOUT STDERR_PATTERN APT_CALLS: the last run's status
# and standard output exactly, its standard error against a grep -E pattern
# ("" for empty) and the apt-get calls it made, one per line.
check() {
  local what=$1 status=$2 out=$3 err=$4 calls=$5
  local got_calls=""
  [ -f "$work/apt-calls" ] && got_calls=$(cat "$work/apt-calls")
  local ok=1
  [ "$run_status" = "$status" ] || ok=0
  [ "$(cat "$work/out")" = "$out" ] || ok=0
  if [ -z "$err" ]; then [ ! -s "$work/err" ] || ok=0; else grep -Eq "$err" "$work/err" || ok=0; fi
  [ "$got_calls" = "$calls" ] || ok=0
  if [ $ok -eq 0 ]; then
    echo "$what: status $run_status, apt-get calls [$got_calls]"
    echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"
    failed=1
  fi
  rm -f "$work/apt-calls"
}
run() {
  env PATH="$work/bin:$PATH" TMPDIR="$work" "$@" bash "$setup" build >"$work/out" 2>"$work/err"
  run_status=$?
}

run FAKE_UID=0 FAKE_MISSING=""
check "nothing missing" 0 "" "" ""

run FAKE_UID=0 FAKE_MISSING="libxxhash-dev ninja-build"
check "two missing, installed" 0 "Installing: ninja-build libxxhash-dev" "" \
  "$(printf 'update -q\ninstall -y -q --no-install-recommends ninja-build libxxhash-dev')"

run FAKE_UID=0 FAKE_MISSING="libxxhash-dev" FAKE_APT_FAILS=1
check "apt-get fails" 1 "Installing: libxxhash-dev" \
  "^E: Unable to locate package$" \
  "$(printf 'update -q\ninstall -y -q --no-install-recommends libxxhash-dev')"
# apt-get's whole output is shown, its failure last.
if [ "$(grep -c '^apt ' "$work/err")" -ne 80 ] ||
  [ "$(tail -n 1 "$work/err")" != "apt-get could not install libxxhash-dev (its output above)" ]; then
  echo "apt-get fails: its output is not shown whole, or the last line is not the failure"
  cat "$work/err"
  failed=1
fi

run FAKE_UID=1000 FAKE_MISSING="libxxhash-dev"
check "not root" 1 "" "^  sudo apt-get install -y libxxhash-dev$" ""

# No log is left behind.
if [ -n "$(find "$work" -maxdepth 1 -name 'quorvel-setup.*')" ]; then
  echo "a log of apt-get is left in TMPDIR"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "setup: ok"
exit "$failed"
