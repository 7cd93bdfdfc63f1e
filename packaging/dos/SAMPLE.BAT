@ECHO OFF
REM SAMPLE.BAT: the two lines TALVIKC needs in your PCBoard batch files.
REM Change the two paths to those of your USERS file and FrontDoor's
REM LASTCALL.FD. Both lines must run in the PCBoard directory, where
REM TALVIKC.EXE lies.
REM
REM "< NUL" gives TALVIKC no keyboard: a failure report still shows but
REM does not wait for a key, so an unattended board goes on and comes back
REM up. Leave it out where someone at the console wants the report to wait.
REM
REM A directory without TALVIKC.EXE (a CD that failed, a batch file run
REM elsewhere) stops here, rather than run in the wrong place.
IF NOT EXIST TALVIKC.EXE GOTO NODIR
REM
REM In $$LOGON.BAT, which PCBoard runs when a caller logs on:
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN < NUL
REM
REM In the batch file that runs after each call, before PCBoard starts
REM again for the next caller:
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD < NUL
GOTO END
:NODIR
ECHO SAMPLE.BAT: no TALVIKC.EXE in this directory: nothing run
:END
