#!/usr/bin/env bash
# The Debian package: made with cpack from the build tree, checked by
# lintian (when it is installed) with every tag shown, unpacked into a
# scratch root with dpkg -x, and the programs run from there.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
if command -v lintian >/dev/null; then
  # Errors and warnings fail the test; infos and pedantic notes are shown.
  status=0
  report=$(lintian -i -I -E --pedantic --fail-on error,warning "$deb" 2>&1) || status=$?
  report=$(grep -v "running with root privileges" <<<"$report" || true)
  [ -z "$report" ] || { echo "lintian:"; echo "$report"; }
  [ "$status" -eq 0 ] || { echo "lintian found errors or warnings" >&2; exit 1; }
  echo "lintian: no error, no warning"
else
  echo "lintian is not installed: the package was not checked by it"
fi
# Whole outputs are taken before grep -q looks at them: grep stops reading at
# the first match, and under pipefail the writer's SIGPIPE would fail the test.
info=$(dpkg-deb --info "$deb")
grep -q "Package: talvikc" <<<"$info"
# The static talvikc carries glibc: the package names the source it came from.
grep -qE "^ Built-Using: glibc \(= [^)]+\)$" <<<"$info" || { echo "no Built-Using: glibc (= ...) field" >&2; exit 1; }
dpkg -x "$deb" "$scratch/root"
root=$scratch/root/usr
expected=$'Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93'
actual=$("$root/bin/talvikc" /VER)
[ "$actual" = "$expected" ] || { echo "talvikc /VER printed: $actual" >&2; exit 1; }
help=$("$root/bin/talvikc-inspect" --help)
grep -q "^Usage: talvikc-inspect" <<<"$help"
# The sample board, laid out from the packaged template, and the runnable example.
"$root/bin/talvikc-sample-bbs" --tree "$scratch/bbs" --exe "$root/share/talvikc/TALVIKC.EXE" >/dev/null 2>&1 ||
  "$root/bin/talvikc-sample-bbs" --tree "$scratch/bbs" --stub-exe >/dev/null
[ -f "$scratch/bbs/PCB/MAIN/USERS" ] || { echo "talvikc-sample-bbs --tree laid out no board" >&2; exit 1; }
[ -x "$root/share/doc/talvikc/examples/host-call.sh" ] || { echo "host-call.sh is not executable" >&2; exit 1; }
for file in share/man/man1/talvikc.1.gz share/man/man1/talvikc-inspect.1.gz share/man/man1/talvikc-sample-bbs.1.gz \
  share/doc/talvikc/copyright \
  share/doc/talvikc/changelog.gz share/doc/talvikc/README.Debian share/doc/talvikc/examples/pcboard-batch-lines.bat \
  share/doc/talvikc/examples/host-call.sh share/doc/talvikc/examples/dosbox-autoexec.conf; do
  [ -f "$root/$file" ] || { echo "missing from the package: $file" >&2; exit 1; }
done
# The changelog is the one made from packaging/history.txt.
changelog=$(zcat "$root/share/doc/talvikc/changelog.gz")
grep -q "^talvikc (1.3) unstable; urgency=medium" <<<"$changelog"
if [ -f "$build/TALVIKC.EXE" ]; then
  cmp "$build/TALVIKC.EXE" "$root/share/talvikc/TALVIKC.EXE"
fi
echo "package $(basename "$deb") installs and runs"
