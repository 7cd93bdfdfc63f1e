#!/bin/sh
# The two runs of one call on a Unix host that holds the BBS files, for the
# scripts that start the BBS, on the layout of dosbox-autoexec.conf: the DOS
# program in DOSBox and this script reach the same USERS and LASTCALL.FD.
# Each run starts in the node's PCBoard directory, where its TALVIKC.EXE (a
# copy of the packaged template) lives. `talvikc-sample-bbs --tree ROOT`
# lays out a sample board of this layout to try it on.
BBS_ROOT=${BBS_ROOT:-/srv/bbs}   # drive C: of the board; set it here or in the environment
cd "$BBS_ROOT/PCB" || exit 1
talvikc "$BBS_ROOT/PCB/MAIN/USERS" "$BBS_ROOT/FD/LASTCALL.FD" /IN   # at logon
# ... the call ...
talvikc "$BBS_ROOT/PCB/MAIN/USERS" "$BBS_ROOT/FD/LASTCALL.FD"       # after the call
