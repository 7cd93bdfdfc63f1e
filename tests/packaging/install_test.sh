#!/usr/bin/env bash
# cmake --install into a scratch prefix puts every file in its place.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-install-XXXXXX")
trap 'rm -rf "$prefix" "$prefix.out"' EXIT
# The documented form: stripped programs.
cmake --install "$build" --prefix "$prefix" --strip >"$prefix.out"
for file in bin/talvikc bin/talvikc-inspect bin/talvikc-sample-bbs share/man/man1/talvikc.1.gz \
  share/man/man1/talvikc-inspect.1.gz share/man/man1/talvikc-sample-bbs.1.gz share/doc/talvikc/copyright; do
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
# The installed program names the installed template, whatever the prefix,
# where a node directory lacks TALVIKC.EXE.
"$prefix/bin/talvikc-sample-bbs" "$prefix/node"  # the files of a board, no TALVIKC.EXE
note=$(cd "$prefix/node" && "$prefix/bin/talvikc" USERS LASTCALL.FD /IN 2>&1 >/dev/null </dev/null || true)
[ "$note" = "talvikc: TALVIKC.EXE: No such file or directory; copy the installed template $prefix/share/talvikc/TALVIKC.EXE here" ] ||
  { echo "the note of a missing TALVIKC.EXE: $note" >&2; exit 1; }
rm -r "$prefix/node"
# Stripped: no debugging sections left in the programs.
for program in talvikc talvikc-inspect talvikc-sample-bbs; do
  ! readelf -S "$prefix/bin/$program" | grep -q "\.debug_" || { echo "bin/$program is not stripped" >&2; exit 1; }
done
[ -x "$prefix/share/doc/talvikc/examples/host-call.sh" ] || { echo "host-call.sh is not executable" >&2; exit 1; }
# Every file the install made is in install_manifest.txt and was shown, so
# that the manifest removes the whole install.
manifest=$build/install_manifest.txt
while IFS= read -r file; do
  grep -qxF "$file" "$manifest" || { echo "not in install_manifest.txt: $file" >&2; exit 1; }
  grep -qF -- "-- Installing: $file" "$prefix.out" || grep -qF -- "-- Up-to-date: $file" "$prefix.out" ||
    { echo "not shown while installing: $file" >&2; exit 1; }
done < <(find "$prefix" -type f)
xargs rm -f <"$manifest"
left=$(find "$prefix" -type f)
[ -z "$left" ] || { echo "files left after removing the manifest's: $left" >&2; exit 1; }
# The sample board of the installed template, in the examples' layout.
cmake --install "$build" --prefix "$prefix" >/dev/null
if [ -f "$prefix/share/talvikc/TALVIKC.EXE" ]; then
  "$prefix/bin/talvikc-sample-bbs" --tree "$prefix/bbs" >/dev/null
  cmp "$prefix/share/talvikc/TALVIKC.EXE" "$prefix/bbs/PCB/TALVIKC.EXE"
  ! "$prefix/bin/talvikc-sample-bbs" --tree "$prefix/bbs" 2>/dev/null || { echo "a sample board replaced a file" >&2; exit 1; }
fi
echo "installed into $prefix"
