#!/usr/bin/env bash
# The Debian package made by "make package": its control fields, its files
# (extracted with dpkg -x into a temporary root: those of an installation,
# the Debian changelog and the lintian overrides), and one installed program
# run on a scripted dialogue, and the Python client through the tool. .ci/run
# also runs lintian on it.
set -euo pipefail
deb=$1
. "$(dirname "$0")/programs.sh"
for field in Package Version Architecture Maintainer Description; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ -n "$value" ] || { echo "$deb: no $field field" >&2; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || { echo "$deb: wrong package name" >&2; exit 1; }
# The Python client needs Python 3; nothing else does.
[ "$(dpkg-deb -f "$deb" Suggests)" = python3 ] || { echo "$deb: Suggests is not python3" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
quorvel_check_tree "$root" /usr share/doc/quorvel/changelog.Debian.gz share/lintian/overrides/quorvel
# The programs are stripped, also of the sections that no run reads.
for f in "$root"/usr/bin/*; do
  if readelf -S -W "$f" | grep -Eq ' \.(comment|note|symtab|debug_[a-z]+) '; then
    echo "usr/bin/$(basename "$f") is not stripped of .comment, .note, symbols and debugging sections:" >&2
    readelf -S -W "$f" | grep -E ' \.(comment|note|symtab|debug_[a-z]+) ' >&2
    exit 1
  fi
done
bash "$(dirname "$0")/manual_test.sh" "$root/usr/share/man/man1/quorvel.1.gz" >/dev/null
bash "$(dirname "$0")/manual_test.sh" "$root/usr/share/man/man1/quorvel-compare.1.gz" >/dev/null
echo "package $(basename "$deb"): ok (Depends: $(dpkg-deb -f "$deb" Depends))"
