#!/usr/bin/env bash
# The Debian package: made with cpack from the build tree, unpacked into a
# scratch root with dpkg -x, and the programs run from there.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
# Whole outputs are taken before grep -q looks at them: grep stops reading at
# the first match, and under pipefail the writer's SIGPIPE would fail the test.
info=$(dpkg-deb --info "$deb")
grep -q "Package: talvikc" <<<"$info"
dpkg -x "$deb" "$scratch/root"
root=$scratch/root/usr
expected=$'Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93'
actual=$("$root/bin/talvikc" /VER)
[ "$actual" = "$expected" ] || { echo "talvikc /VER printed: $actual" >&2; exit 1; }
help=$("$root/bin/talvikc-inspect" --help)
grep -q "^usage: talvikc-inspect" <<<"$help"
for page in talvikc talvikc-inspect; do
  [ -f "$root/share/man/man1/$page.1" ] || [ -f "$root/share/man/man1/$page.1.gz" ] ||
    { echo "no manual page $page.1 in the package" >&2; exit 1; }
done
if [ -f "$build/TALVIKC.EXE" ]; then
  cmp "$build/TALVIKC.EXE" "$root/share/talvikc/TALVIKC.EXE"
fi
echo "package $(basename "$deb") installs and runs"
