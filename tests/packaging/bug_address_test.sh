#!/usr/bin/env bash
# One address for bug reports: the one both programs' --help ends with is
# the one README, the manual pages, TALVIKC.DOC and the package name.
#   bug_address_test.sh SOURCE_DIR TALVIKC TALVIKC_INSPECT TALVIKC_SAMPLE_BBS
set -euo pipefail
src=$1 talvikc=$2 inspect=$3 sample_bbs=$4
address=$("$talvikc" --help | sed -n 's/^Report bugs to: //p')
[ -n "$address" ] || { echo "talvikc --help names no address to report bugs to" >&2; exit 1; }
[ "$("$inspect" --help | tail -n 1)" = "Report bugs to: $address" ] ||
  { echo "talvikc-inspect --help does not end with the same address" >&2; exit 1; }
[ "$("$sample_bbs" --help | tail -n 1)" = "Report bugs to: $address" ] ||
  { echo "talvikc-sample-bbs --help does not end with the same address" >&2; exit 1; }
for doc in README.md man/talvikc.1 man/talvikc-inspect.1 man/talvikc-sample-bbs.1 packaging/dos/TALVIKC.DOC \
  cmake/Packaging.cmake; do
  grep -qF "$address" "$src/$doc" || { echo "$doc does not name $address" >&2; exit 1; }
done
echo "one bug address everywhere: $address"
