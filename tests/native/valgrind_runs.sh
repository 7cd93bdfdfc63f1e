#!/usr/bin/env bash
# One logon run and one logoff run of the native program under valgrind's
# memcheck, on a freshly made sample BBS directory: any memory error fails.
#   valgrind_runs.sh TALVIKC TALVIKC_SAMPLE_BBS
set -euo pipefail
talvikc=$1 sample_bbs=$2
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-valgrind-XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$sample_bbs" "$dir" --stub-exe
cd "$dir"
for tail in "USERS LASTCALL.FD /IN /DEBUG" "USERS LASTCALL.FD /DEBUG"; do
  # shellcheck disable=SC2086
  valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --quiet "$talvikc" $tail >/dev/null
  echo "clean: talvikc $tail"
done
grep -q "Closing log file and exiting" TALVIKC.LOG
