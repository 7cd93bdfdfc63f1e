@echo off
rem TALVIKC for Windows: the two runs of one node, unattended.
rem   SAMPLE IN   at logon, from the batch file that runs then
rem   SAMPLE      after the call, from the batch file that runs then
rem Change the node directory and the two paths to your own. "< NUL": a
rem failure report does not wait for a key. "2>>": the line that names the
rem file and the reason of every failure and missing file is kept in
rem TALVIKC.ERR of the node directory.
cd /d C:\PCB
if /i "%1"=="IN" goto logon
talvikcw C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD < NUL 2>> TALVIKC.ERR
goto end
:logon
talvikcw C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN < NUL 2>> TALVIKC.ERR
:end
