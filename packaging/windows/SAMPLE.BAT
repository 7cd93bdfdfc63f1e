@echo off
rem TALVIKC for Windows: the two runs of one node, unattended.
rem   SAMPLE IN   at logon, from the batch file that runs then
rem   SAMPLE      after the call, from the batch file that runs then
rem Change the node directory and the two paths to your own. "< NUL": a
rem failure report does not wait for a key. "2>>": the line that names the
rem file and the reason of every failure and missing file is kept in
rem TALVIKC.ERR of the node directory.
rem A node directory that is not there, or holds no TALVIKC.EXE, stops the
rem batch file before the cd: the runs would read and write the TALVIKC.EXE
rem of whatever folder is current. A folder with blanks stands in quotes:
rem if not exist "C:\My BBS\NODE1\TALVIKC.EXE" goto nodir
rem cd /d "C:\My BBS\NODE1"
if not exist C:\PCB\TALVIKC.EXE goto nodir
cd /d C:\PCB
if /i "%1"=="IN" goto logon
talvikcw C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD < NUL 2>> TALVIKC.ERR
goto end
:logon
talvikcw C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN < NUL 2>> TALVIKC.ERR
goto end
:nodir
echo SAMPLE.BAT: no node directory C:\PCB with its TALVIKC.EXE: nothing run 1>&2
:end
