#!/usr/bin/env bash
# The DOS release archive as a DOS sysop meets it: six members with 8.3
# upper-case names at the top level, each deflated, made on MS-DOS with no
# extra fields; texts in ASCII with CR LF line ends and at most 79 columns;
# FILE_ID.DIZ at most 10 lines of at most 45 characters, name and version
# first. Then the unpacked TALVIKC.EXE runs in DOSBox: /VER, and a logon and
# a logoff run on a sample BBS.
#   dos_release_test.sh ARCHIVE DOSBOX TALVIKC_SAMPLE_BBS
set -euo pipefail
archive=$1 dosbox=$2 sample_bbs=$3
command -v "$dosbox" >/dev/null || { echo "SKIPPED: DOSBox is not installed (no $dosbox): scripts/test installs it"; exit 0; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-release-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

members=$(zipinfo -1 "$archive")
expected=$'TALVIKC.EXE\nTALVIKC.DOC\nFILE_ID.DIZ\nSAMPLE.BAT\nHISTORY.TXT\nLICENSE.TXT'
[ "$members" = "$expected" ] || fail "members: $members"
details=$(zipinfo -v "$archive")
for rule in "file system or operating system of origin: *MS-DOS" "compression method: *deflated" \
  "length of extra field: *0 bytes"; do
  count=$(grep -cE "$rule" <<<"$details" || true)
  [ "$count" -eq 6 ] || fail "$count of 6 members with '$rule'"
done

unzip -q "$archive" -d "$scratch/bbs"
cd "$scratch/bbs"
for text in TALVIKC.DOC FILE_ID.DIZ SAMPLE.BAT HISTORY.TXT LICENSE.TXT; do
  ! LC_ALL=C grep -qP '[^\x00-\x7F]' "$text" || fail "$text is not ASCII"
  bare=$(LC_ALL=C awk '!/\r$/ {n++} END {print n+0}' "$text")
  [ "$bare" -eq 0 ] || fail "$text: $bare lines without CR LF"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "$text does not end with CR LF"
  wide=$(LC_ALL=C awk '{sub(/\r$/, "")} length > 79 {n++} END {print n+0}' "$text")
  [ "$wide" -eq 0 ] || fail "$text: $wide lines wider than 79 columns"
done
[ "$(wc -l <FILE_ID.DIZ)" -le 10 ] || fail "FILE_ID.DIZ has more than 10 lines"
wide=$(LC_ALL=C awk '{sub(/\r$/, "")} length > 45 {n++} END {print n+0}' FILE_ID.DIZ)
[ "$wide" -eq 0 ] || fail "FILE_ID.DIZ: $wide lines wider than 45 characters"
head -n 1 FILE_ID.DIZ | grep -q "^TALVIKC 1.3" || fail "FILE_ID.DIZ does not begin with name and version"
grep -q "^REM " SAMPLE.BAT || fail "SAMPLE.BAT has no REM comments"

# The unpacked program in DOSBox, in a sample BBS directory.
"$sample_bbs" "$scratch/bbs"
printf '@ECHO OFF\r\nTALVIKC /VER > V.OUT\r\nTALVIKC USERS LASTCALL.FD /IN > IN.OUT\r\nTALVIKC USERS LASTCALL.FD > OFF.OUT\r\nIF NOT ERRORLEVEL 1 ECHO 0> RC.OUT\r\nEXIT\r\n' >RUN.BAT
printf '[sdl]\noutput=surface\n[cpu]\ncore=dynamic\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[midi]\nmpu401=none\n[dos]\nkeyboardlayout=none\n' >"$scratch/dosbox.conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$dosbox" -conf "$scratch/dosbox.conf" \
  -c "mount c $scratch/bbs" -c "c:" -c "RUN.BAT" >/dev/null 2>&1 || true
version=$(tr -d '\r' <V.OUT)
[ "$version" = $'Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93' ] || fail "/VER printed: $version"
grep -q "Running TALVIK Console" IN.OUT || fail "the logon run printed: $(cat IN.OUT)"
grep -q "Mary Ann O'brien-smith" OFF.OUT || fail "the logoff run printed: $(cat OFF.OUT)"
[ -s RC.OUT ] || fail "the logoff run did not end with ERRORLEVEL 0"
[ "$(dd if=LASTCALL.FD bs=1 skip=84 count=23 status=none)" = $'\x16'"Mary Ann O'brien-smith" ] ||
  fail "LASTCALL.FD does not hold the caller"
echo "$(basename "$archive"): six members as DOS expects them; the unpacked program runs in DOSBox"
