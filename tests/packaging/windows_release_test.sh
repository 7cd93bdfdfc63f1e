#!/usr/bin/env bash
# The Windows release archive as a Windows sysop meets it: both programs
# and the tools, the DOS program as the template, the sample batch file, the manual, the
# read-me and the licence; texts in ASCII with CR LF line ends. Then, under Wine, the read-me's own batch-file
# lines run on a sample BBS laid out on drive C: as they name it, with the
# unpacked talvikcw.exe on the PATH and the DOS TALVIKC.EXE in the node
# directory (which cmd.exe must not start in its place): a logon and a
# logoff run, once with each program of the archive. Last, the read-me's
# trial of the tools: a sample board made with the archive's template, a
# call on it, and the inspector's look at LASTCALL.FD.
#   windows_release_test.sh ARCHIVE WINE_SESSION TALVIKC_SAMPLE_BBS
set -euo pipefail
command -v wine >/dev/null || { echo "SKIPPED: Wine is not installed (no wine): scripts/test installs it"; exit 0; }
archive=$(realpath "$1") session=$(realpath "$2") sample_bbs=$(realpath "$3")
scratch=$(mktemp -d /tmp/talvikc-windows-release-XXXXXX)
drive_c=$("$session" prefix)/drive_c
trap '"$session" run rm -rf "$drive_c/PCB" "$drive_c/FD" "$drive_c/TALVIKCW" "$drive_c/TRY" "$drive_c/CALL.BAT"; rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

members=$(zipinfo -1 "$archive")
expected=$'talvikcw.exe\ntalvikcw32.exe\ntalvikc-inspect.exe\ntalvikc-inspect32.exe\ntalvikc-sample-bbs.exe\ntalvikc-sample-bbs32.exe\nTALVIKC.EXE\nSAMPLE.BAT\nTALVIKC.DOC\nREADME.TXT\nLICENSE.TXT'
[ "$members" = "$expected" ] || fail "members: $members"
unzip -q "$archive" -d "$scratch/TALVIKCW"
cd "$scratch/TALVIKCW"
for text in SAMPLE.BAT TALVIKC.DOC README.TXT LICENSE.TXT; do
  ! LC_ALL=C grep -qP '[^\x00-\x7F]' "$text" || fail "$text is not ASCII"
  bare=$(LC_ALL=C awk '!/\r$/ {n++} END {print n+0}' "$text")
  [ "$bare" -eq 0 ] || fail "$text: $bare lines without CR LF"
done
head -c 2 TALVIKC.EXE | grep -q MZ || fail "TALVIKC.EXE is no DOS program"
for program in talvikcw.exe talvikcw32.exe talvikc-inspect.exe talvikc-inspect32.exe talvikc-sample-bbs.exe \
  talvikc-sample-bbs32.exe; do
  [ "$(head -c 2 "$program")" = MZ ] && LC_ALL=C grep -q 'PE' "$program" || fail "$program is no Windows program"
done

# The read-me's lines for the two runs, as a sysop copies them.
logon=$(tr -d '\r' <README.TXT | sed -n 's/^    \(talvikcw .* \/IN < NUL\)$/\1/p')
logoff=$(tr -d '\r' <README.TXT | sed -n 's/^    \(talvikcw [^/]*< NUL\)$/\1/p')
cd_line=$(tr -d '\r' <README.TXT | sed -n 's/^    \(cd \/d .*\)$/\1/p' | head -n 1)
[ -n "$logon" ] && [ -n "$logoff" ] && [ -n "$cd_line" ] || fail "README.TXT lacks the batch-file lines"

for program in talvikcw.exe talvikcw32.exe; do
  rm -rf "$scratch/C"
  mkdir -p "$scratch/C/TALVIKCW"
  "$sample_bbs" --tree "$scratch/C" --exe "$scratch/TALVIKCW/TALVIKC.EXE" >/dev/null
  cp "$scratch/TALVIKCW/$program" "$scratch/C/TALVIKCW/talvikcw.exe"
  printf '@echo off\r\nset PATH=C:\\TALVIKCW;%%PATH%%\r\n%s\r\n%s > C:\\PCB\\IN.OUT\r\n%s > C:\\PCB\\OFF.OUT\r\necho %%ERRORLEVEL%%> C:\\PCB\\RC.OUT\r\n' \
    "$cd_line" "$logon" "$logoff" >"$scratch/C/CALL.BAT"
  chmod -R a+rX "$scratch"
  "$session" run rm -rf "$drive_c/PCB" "$drive_c/FD" "$drive_c/TALVIKCW"
  "$session" run cp -r "$scratch/C/." "$drive_c/"
  "$session" run wine cmd /c 'C:\CALL.BAT' </dev/null >/dev/null 2>&1 || true
  in_out=$(tr -d '\r' <"$drive_c/PCB/IN.OUT" 2>/dev/null || true)
  off_out=$(tr -d '\r' <"$drive_c/PCB/OFF.OUT" 2>/dev/null || true)
  [[ $in_out == "Running TALVIK Console"* ]] || fail "$program: the logon line printed: $in_out"
  grep -q "Mary Ann O'brien-smith" <<<"$off_out" || fail "$program: the logoff line printed: $off_out"
  [ "$(tr -d '\r\n ' <"$drive_c/PCB/RC.OUT")" = 0 ] || fail "$program: the logoff run's ERRORLEVEL: $(cat "$drive_c/PCB/RC.OUT")"
  [ "$(dd if="$drive_c/FD/LASTCALL.FD" bs=1 skip=84 count=23 status=none)" = $'\x16'"Mary Ann O'brien-smith" ] ||
    fail "$program: LASTCALL.FD does not hold the caller"
  cmp -s "$drive_c/PCB/TALVIKC.EXE" "$scratch/TALVIKCW/TALVIKC.EXE" && fail "$program: no record was written"
done

# SAMPLE.BAT as it comes: "SAMPLE IN" at logon and "SAMPLE" after the call
# carry the caller, with nothing in TALVIKC.ERR; with LASTCALL.FD read-only
# the logoff run fails, the caller stays waiting, and TALVIKC.ERR holds the
# line that names the file.
for read_only in no yes; do
  rm -rf "$scratch/C"
  mkdir -p "$scratch/C/TALVIKCW"
  "$sample_bbs" --tree "$scratch/C" --exe "$scratch/TALVIKCW/TALVIKC.EXE" >/dev/null
  cp "$scratch/TALVIKCW/talvikcw.exe" "$scratch/TALVIKCW/SAMPLE.BAT" "$scratch/C/TALVIKCW/"
  printf '@echo off\r\nset PATH=C:\\TALVIKCW;%%PATH%%\r\ncall SAMPLE IN > NUL\r\ncall SAMPLE > C:\\PCB\\OFF.OUT\r\n' >"$scratch/C/CALL.BAT"
  [ $read_only = yes ] && chmod a-w "$scratch/C/FD/LASTCALL.FD"
  chmod -R a+rX "$scratch"
  "$session" run rm -rf "$drive_c/PCB" "$drive_c/FD" "$drive_c/TALVIKCW"
  "$session" run cp -a "$scratch/C/." "$drive_c/"
  "$session" run wine cmd /c 'C:\CALL.BAT' </dev/null >/dev/null 2>&1 || true
  errors=$(tr -d '\r' <"$drive_c/PCB/TALVIKC.ERR" 2>/dev/null || echo "(no TALVIKC.ERR)")
  record=$(od -An -tx1 -j $(($(stat -c %s "$drive_c/PCB/TALVIKC.EXE") - 4)) "$drive_c/PCB/TALVIKC.EXE" | tr -d ' ')
  if [ $read_only = no ]; then
    [ -z "$errors" ] || fail "SAMPLE.BAT: TALVIKC.ERR after a good call: $errors"
    grep -q "Mary Ann O'brien-smith" "$drive_c/PCB/OFF.OUT" || fail "SAMPLE.BAT: the logoff run printed: $(cat "$drive_c/PCB/OFF.OUT")"
    [ "$record" = 00000000 ] || fail "SAMPLE.BAT: the caller still waits: $record"
  else
    [[ $errors == "talvikcw: C:\FD\LASTCALL.FD: "* ]] || fail "SAMPLE.BAT: TALVIKC.ERR after a failed call: $errors"
    [ "$record" != 00000000 ] || fail "SAMPLE.BAT: the caller was cleared after a failed logoff"
  fi
done
# SAMPLE.BAT without its node directory: it stops with its line, and the
# template TALVIKC.EXE of the folder it is started in stays as it came.
rm -rf "$scratch/C"
mkdir -p "$scratch/C/TALVIKCW"
cp "$scratch/TALVIKCW/talvikcw.exe" "$scratch/TALVIKCW/SAMPLE.BAT" "$scratch/TALVIKCW/TALVIKC.EXE" "$scratch/C/TALVIKCW/"
printf '@echo off\r\ncd /d C:\\TALVIKCW\r\ncall SAMPLE IN > NUL 2> C:\\SAMPLE.ERR\r\n' >"$scratch/C/CALL.BAT"
chmod -R a+rX "$scratch"
"$session" run rm -rf "$drive_c/PCB" "$drive_c/FD" "$drive_c/TALVIKCW" "$drive_c/SAMPLE.ERR"
"$session" run cp -a "$scratch/C/." "$drive_c/"
"$session" run wine cmd /c 'C:\CALL.BAT' </dev/null >/dev/null 2>&1 || true
grep -q "^SAMPLE.BAT: no node directory C:.PCB with its TALVIKC.EXE: nothing run" "$drive_c/SAMPLE.ERR" ||
  fail "SAMPLE.BAT without its node directory: $(cat "$drive_c/SAMPLE.ERR" 2>/dev/null)"
cmp -s "$drive_c/TALVIKCW/TALVIKC.EXE" "$scratch/TALVIKCW/TALVIKC.EXE" ||
  fail "SAMPLE.BAT without its node directory wrote into the template TALVIKC.EXE"
# The tools as the read-me tries them: the archive unpacked in C:\TALVIKCW
# on the PATH, a sample board in its layout under C:\TRY with the
# TALVIKC.EXE beside the tool, and the read-me's lines run in C:\TRY\PCB.
sample_line=$(tr -d '\r' <README.TXT | sed -n 's/^    \(talvikc-sample-bbs --tree .*\)$/\1/p')
mapfile -t trial < <(tr -d '\r' <README.TXT | awk '/^Then, in / {on = 1; next} on && /^[^ ]/ {on = 0} on && /^    talvikc/ {sub(/^    /, ""); print}')
[ -n "$sample_line" ] && [ ${#trial[@]} -eq 3 ] || fail "README.TXT lacks the tools' trial: $sample_line / ${trial[*]}"
rm -rf "$scratch/C"
mkdir -p "$scratch/C"
cp -r "$scratch/TALVIKCW" "$scratch/C/TALVIKCW"
printf '@echo off\r\nset PATH=C:\\TALVIKCW;%%PATH%%\r\n%s > C:\\SAMPLE.OUT\r\ncd /d C:\\TRY\\PCB\r\n%s > NUL\r\n%s > NUL\r\n%s > C:\\INSPECT.OUT\r\n' \
  "$sample_line" "${trial[@]}" >"$scratch/C/CALL.BAT"
chmod -R a+rX "$scratch"
"$session" run rm -rf "$drive_c/TRY" "$drive_c/TALVIKCW" "$drive_c/SAMPLE.OUT" "$drive_c/INSPECT.OUT"
"$session" run cp -r "$scratch/C/." "$drive_c/"
"$session" run wine cmd /c 'C:\CALL.BAT' </dev/null >/dev/null 2>&1 || true
cmp -s "$drive_c/TRY/PCB/TALVIKC.EXE" "$scratch/TALVIKCW/TALVIKC.EXE" && fail "the trial call wrote no record"
cmp -s -n "$(stat -c %s "$scratch/TALVIKCW/TALVIKC.EXE")" "$drive_c/TRY/PCB/TALVIKC.EXE" "$scratch/TALVIKCW/TALVIKC.EXE" ||
  fail "the sample board's TALVIKC.EXE is no copy of the archive's"
inspected=$(tr -d '\r' <"$drive_c/INSPECT.OUT" 2>/dev/null || true)
sed -n '/^  record 2 (bytes 84 /,$p' <<<"$inspected" | grep -q "system name (0) *\"Mary Ann O'brien-smith\" (length 22)" ||
  fail "the inspector's look at the trial call: $inspected"
"$session" run rm -rf "$drive_c/TRY" "$drive_c/SAMPLE.OUT" "$drive_c/INSPECT.OUT"
echo "$(basename "$archive"): eleven members; the read-me's batch lines and SAMPLE.BAT run a call with each program under Wine, and the tools its trial"
