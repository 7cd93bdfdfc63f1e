#!/usr/bin/env bash
# cmake --install into a scratch prefix puts every file in its place.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/talvikc bin/talvikc-inspect share/man/man1/talvikc.1.gz share/man/man1/talvikc-inspect.1.gz \
  share/doc/talvikc/copyright; do
  [ -e "$prefix/$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
if [ -f "$build/TALVIKC.EXE" ]; then
  [ -e "$prefix/share/talvikc/TALVIKC.EXE" ] || { echo "missing after install: share/talvikc/TALVIKC.EXE" >&2; exit 1; }
fi
# Nothing that only the Debian package needs, and the texts name this prefix.
for file in share/doc/talvikc/README.Debian share/lintian; do
  [ ! -e "$prefix/$file" ] || { echo "a Debian-only file in a prefix install: $file" >&2; exit 1; }
done
[ -f "$prefix/share/doc/talvikc/README" ] || { echo "missing after install: share/doc/talvikc/README" >&2; exit 1; }
grep -q "$prefix/share/talvikc/TALVIKC.EXE" "$prefix/share/doc/talvikc/README" ||
  { echo "README does not name $prefix/share/talvikc" >&2; exit 1; }
! grep -q "/usr/share/talvikc" "$prefix/share/doc/talvikc/README" || { echo "README names /usr/share/talvikc" >&2; exit 1; }
page=$(gzip -dc "$prefix/share/man/man1/talvikc.1.gz")
grep -q "$prefix/share/talvikc/TALVIKC.EXE" <<<"$page" || { echo "talvikc(1) does not name $prefix/share/talvikc" >&2; exit 1; }
! grep -q "/usr/share/talvikc" <<<"$page" || { echo "talvikc(1) names /usr/share/talvikc" >&2; exit 1; }
version=$("$prefix/bin/talvikc" /VER)
grep -q "^Version  - 1.3" <<<"$version"
echo "installed into $prefix"
