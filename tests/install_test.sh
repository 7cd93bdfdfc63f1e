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
version=$("$prefix/bin/talvikc" /VER)
grep -q "^Version  - 1.3" <<<"$version"
echo "installed into $prefix"
