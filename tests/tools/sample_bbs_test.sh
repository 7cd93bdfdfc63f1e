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
grep -q "^Usage: talvikc-sample-bbs \[--nodes N\] DIR" "$scratch/help" || fail "--help shows no usage"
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

# A board of 8 nodes: one USERS and one LASTCALL.FD, NODE1..NODE8 each with
# its own PCBOARD.SYS and TALVIKC.EXE, and the batch lines of each node.
for bad in 0 65 x; do
  status=0
  "$sample_bbs" --nodes "$bad" "$scratch/bad$bad" --stub-exe 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "--nodes $bad: exit $status, not 2"
done
# What the tool shows is its answer: one that cannot be written fails it.
status=0
"$sample_bbs" --nodes 2 "$scratch/full" --stub-exe >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--nodes with its layout lost: exit $status, not 1"
status=0
"$sample_bbs" --help >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--help lost: exit $status, not 1"
"$sample_bbs" --nodes 8 "$scratch/board" --stub-exe >"$scratch/layout"
grep -q "^Sample board of 8 nodes in $scratch/board" "$scratch/layout" || fail "no layout: $(cat "$scratch/layout")"
grep -qF "  at logon:   cd $scratch/board/NODE8" "$scratch/layout" || fail "no batch lines of node 8"
grep -qF "              talvikc $scratch/board/USERS $scratch/board/LASTCALL.FD /IN" "$scratch/layout" ||
  fail "no logon line"
[ "$(stat -c %s "$scratch/board/USERS")" -eq $((9 * 400)) ] || fail "USERS holds no caller for every node"
records=$(for n in $(seq 1 8); do od -An -j23 -N2 -tu2 "$scratch/board/NODE$n/PCBOARD.SYS" | tr -d ' '; done | sort -u |
  wc -l)
[ "$records" -eq 8 ] || fail "the nodes name $records callers, not 8"
[ ! -e "$scratch/board/NODE1/TALVIKC.EXE" ] || [ "$(stat -c %h "$scratch/board/NODE1/TALVIKC.EXE")" -eq 1 ] ||
  fail "TALVIKC.EXE is linked, not copied"

# Every call of the stress below has a caller of its own (two calls of one
# caller within a second write the same bytes, which a read-back cannot
# tell from a write that never landed): USERS grows by 96 callers, copies
# of record 4 under names of their own.
rounds=12
for i in $(seq 1 $((rounds * 8))); do
  dd if="$scratch/board/USERS" bs=400 skip=3 count=1 status=none >"$scratch/record"
  printf '%-25s' "ROUND CALLER $i" | dd of="$scratch/record" conv=notrunc status=none
  cat "$scratch/record" >>"$scratch/board/USERS"
done
set_caller() { # NODE RECORD: PCBOARD.SYS names RECORD, little-endian at offset 23
  printf "\\x$(printf %02x $(($2 % 256)))\\x$(printf %02x $(($2 / 256)))" |
    dd of="$scratch/board/NODE$1/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
}
# Record 2 of LASTCALL.FD as each caller leaves it (name, city, security
# level and times on: bytes 84 to 159), from one call at a time.
record_of() { od -An -v -tx1 -j84 -N76 "$1" | tr -d ' \n'; }
run_call() { # DIR [/IN]
  (cd "$1" && "$talvikc" "$scratch/board/USERS" "$scratch/board/LASTCALL.FD" ${2:+"$2"} >/dev/null 2>>"$scratch/errors")
}
declare -A expected=()
for record in $(seq 10 $((9 + rounds * 8))); do
  set_caller 1 "$record"
  run_call "$scratch/board/NODE1" /IN && run_call "$scratch/board/NODE1" || fail "record $record: a lone call failed"
  expected[$(record_of "$scratch/board/LASTCALL.FD")]=$record
done
[ "${#expected[@]}" -eq $((rounds * 8)) ] || fail "$((rounds * 8)) callers write ${#expected[@]} different records"

# Then every node at once, logons and logoffs overlapping, for a count of
# rounds: every run ends 0, every record is cleared, and record 2 is one
# whole caller of the round.
: >"$scratch/errors"
for round in $(seq 1 $rounds); do
  pids=()
  for n in $(seq 1 8); do
    set_caller "$n" $((9 + (round - 1) * 8 + n))
    (run_call "$scratch/board/NODE$n" /IN && run_call "$scratch/board/NODE$n") &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "round $round: a run failed: $(cat "$scratch/errors")"; done
  for n in $(seq 1 8); do
    exe="$scratch/board/NODE$n/TALVIKC.EXE"
    [ "$(od -An -tx1 -j $(($(stat -c %s "$exe") - 4)) "$exe" | tr -d ' ')" = 00000000 ] ||
      fail "round $round: node $n still holds a caller"
  done
  last=${expected[$(record_of "$scratch/board/LASTCALL.FD")]:-0}
  [ "$last" -gt $((9 + (round - 1) * 8)) ] && [ "$last" -le $((9 + round * 8)) ] ||
    fail "round $round: record 2 is no whole caller of the round"
done
! grep -vE ': another run wrote its caller over this one after the write; this caller is done$' "$scratch/errors" ||
  fail "notes of lost callers under overlapping runs"
echo "talvikc-sample-bbs: help, both layouts, no file replaced, the minute after midnight, a board of 8 nodes"
