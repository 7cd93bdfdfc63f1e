REM In $$LOGON.BAT: save the caller who has just logged on.
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD /IN
REM In the batch file that runs after each call: carry the caller into
REM FrontDoor's LASTCALL.FD.
TALVIKC C:\PCB\MAIN\USERS C:\FD\LASTCALL.FD
