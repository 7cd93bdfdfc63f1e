#!/usr/bin/env bash
# talvikc-sample-bbs: its help, the one-directory and the examples' layout,
# that it replaces no file, and that its caller's logon minute is a minute
# of the day also in the first quarter hour after midnight.
#   sample_bbs_test.sh TALVIKC_SAMPLE_BBS TALVIKC
set -euo pipefail
sample_bbs=$1 talvikc=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-sample-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

"$sample_bbs" --help >"$scratch/help" || fail "--help did not exit 0"
grep -q "^Usage: talvikc-sample-bbs DIR" "$scratch/help" || fail "--help shows no usage"
status=0
"$sample_bbs" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "no arguments: exit $status, not 2"

# The logon minute, little-endian at offset 52 of PCBOARD.SYS.
minute_in() { od -An -j52 -N2 -tu2 "$1" | tr -d ' '; }

# Local time 00:05, by a time zone chosen for this moment: the caller
# logged on 15 minutes ago, at 23:50 (1430), not at minute -10.
now=$(date -u +%H:%M)
utc=$((10#${now%:*} * 60 + 10#${now#*:}))
offset=$(((utc - 5 + 1440) % 1440))
tz=$(printf 'XXX+%02d:%02d' $((offset / 60)) $((offset % 60)))
mkdir "$scratch/midnight"
TZ=$tz "$sample_bbs" "$scratch/midnight" --stub-exe
minute=$(minute_in "$scratch/midnight/PCBOARD.SYS")
[ "$minute" -eq 1430 ] || [ "$minute" -eq 1431 ] || fail "logon minute $minute at 00:05 (TZ=$tz)"

# The examples' layout, a whole call on it, and no file replaced.
"$sample_bbs" --tree "$scratch/bbs" --stub-exe >/dev/null
for file in PCB/PCBOARD.SYS PCB/TALVIKC.EXE PCB/MAIN/USERS FD/LASTCALL.FD; do
  [ -f "$scratch/bbs/$file" ] || fail "--tree made no $file"
done
(cd "$scratch/bbs/PCB" && "$talvikc" "$scratch/bbs/PCB/MAIN/USERS" "$scratch/bbs/FD/LASTCALL.FD" /IN >/dev/null &&
  "$talvikc" "$scratch/bbs/PCB/MAIN/USERS" "$scratch/bbs/FD/LASTCALL.FD" >/dev/null)
[ "$(dd if="$scratch/bbs/FD/LASTCALL.FD" bs=1 skip=84 count=23 status=none)" = $'\x16'"Mary Ann O'brien-smith" ] ||
  fail "the sample caller did not reach LASTCALL.FD"
cp "$scratch/bbs/FD/LASTCALL.FD" "$scratch/kept"
status=0
"$sample_bbs" --tree "$scratch/bbs" --stub-exe 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "a second --tree over the board: exit $status, not 1"
grep -q "exists already" "$scratch/err" || fail "no word that a file exists: $(cat "$scratch/err")"
cmp -s "$scratch/kept" "$scratch/bbs/FD/LASTCALL.FD" || fail "a sample board replaced LASTCALL.FD"
status=0
"$sample_bbs" --tree "$scratch/empty" --exe "$scratch/none.exe" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "a missing --exe file: exit $status, not 1"
echo "talvikc-sample-bbs: help, both layouts, no file replaced, the minute after midnight"
