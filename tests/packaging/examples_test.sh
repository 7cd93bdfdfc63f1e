#!/usr/bin/env bash
# The packaged examples, run as shipped on a sample tree of the layout they
# describe (only /srv/bbs is moved into a scratch directory): host-call.sh
# with the native program, then the batch lines in DOSBox under the shipped
# autoexec section, and an unattended failing run ("< NUL") after which the
# batch file goes on. Both builds reach the same USERS and LASTCALL.FD.
#   examples_test.sh EXAMPLES_DIR DOSBOX TALVIKC TALVIKC_EXE TALVIKC_SAMPLE_BBS
set -euo pipefail
examples=$1 dosbox=$2 talvikc=$3 dos_exe=$4 sample_bbs=$5
command -v "$dosbox" >/dev/null || { echo "SKIPPED: DOSBox is not installed (no $dosbox): scripts/test installs it"; exit 0; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/talvikc-examples-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }
root=$scratch/bbs

for batch in "$examples"/*.bat; do
  bare=$(LC_ALL=C awk '!/\r$/ {n++} END {print n+0}' "$batch")
  [ "$bare" -eq 0 ] || fail "$(basename "$batch"): $bare lines without CR LF"
done

# The tree: C:\PCB (PCBoard's directory), C:\PCB\MAIN\USERS, C:\FD\LASTCALL.FD,
# as talvikc-sample-bbs lays it out.
lay_out() {
  rm -rf "$root"
  "$sample_bbs" --tree "$root" --exe "$dos_exe" >/dev/null
  for file in PCB/MAIN/USERS FD/LASTCALL.FD PCB/PCBOARD.SYS PCB/TALVIKC.EXE; do
    [ -f "$root/$file" ] || fail "talvikc-sample-bbs --tree made no $file"
  done
}
# The caller of the sample node file is in LASTCALL.FD and no longer waits.
expect_transferred() {
  [ "$(dd if="$root/FD/LASTCALL.FD" bs=1 skip=84 count=23 status=none)" = $'\x16'"Mary Ann O'brien-smith" ] ||
    fail "$1: LASTCALL.FD does not hold the caller"
  [ "$(tail -c 4 "$root/PCB/TALVIKC.EXE" | od -An -tx1 | tr -d ' \n')" = "00000000" ] ||
    fail "$1: the hand-off record was not cleared"
}

# The host: host-call.sh as shipped, run as a program with its root given
# in the environment and talvikc on the PATH.
lay_out
[ -x "$examples/host-call.sh" ] || fail "host-call.sh is not executable"
BBS_ROOT=$root PATH="$(dirname "$talvikc"):$PATH" "$examples/host-call.sh" >"$scratch/host.out" ||
  fail "host-call.sh failed"
expect_transferred host-call.sh

# DOS: the shipped autoexec section starts C:\PCB\BOARD.BAT, here the
# shipped batch lines, then an unattended run that fails (a TALVIKC.EXE
# whose header is no program's) and a line that must run after it.
lay_out
mkdir -p "$root/BAD"
printf 'not a program' >"$root/BAD/TALVIKC.EXE"
{
  printf '@ECHO OFF\r\n'
  cat "$examples/pcboard-batch-lines.bat"
  printf 'CD \\BAD\r\n'
  # Its report goes to the screen, as on a board: only standard input is
  # redirected, so without "< NUL" it would wait for a key there.
  printf 'C:\\PCB\\TALVIKC C:\\PCB\\MAIN\\USERS C:\\FD\\LASTCALL.FD < NUL\r\n'
  printf 'IF ERRORLEVEL 255 ECHO 255> C:\\NEXT.OUT\r\n'
  printf 'EXIT\r\n'
} >"$root/PCB/BOARD.BAT"
sed "s|/srv/bbs|$root|g" "$examples/dosbox-autoexec.conf" >"$scratch/autoexec.conf"
printf '[sdl]\noutput=surface\n[cpu]\ncore=dynamic\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[midi]\nmpu401=none\n[dos]\nkeyboardlayout=none\n' >"$scratch/dosbox.conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$dosbox" -conf "$scratch/dosbox.conf" \
  -conf "$scratch/autoexec.conf" >/dev/null 2>&1 || true
expect_transferred "the batch lines in DOSBox"
[ "$(tr -d '\r\n ' <"$root/NEXT.OUT" 2>/dev/null)" = "255" ] ||
  fail "the batch file did not go on after the unattended failure (ERRORLEVEL 255)"
echo "examples: host-call.sh and the batch lines in DOSBox carry the caller on the shipped layout; an unattended failure lets the batch go on"
