REM The lines TALVIKC needs in PCBoard's batch files, on the layout of
REM dosbox-autoexec.conf. "< NUL" gives TALVIKC no keyboard: a failure
REM report still shows, but does not wait for a key, so that an unattended
REM board goes on to the next line and comes back up.
REM
REM In $$LOGON.BAT: save the caller who has just logged on.
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN < NUL
REM In the batch file that runs after each call: carry the caller into
REM FrontDoor's LASTCALL.FD.
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD < NUL
