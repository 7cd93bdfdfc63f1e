#!/bin/sh
# The two runs of one call on a Unix host that holds the BBS files, for the
# scripts that start the BBS, on the layout of dosbox-autoexec.conf: the DOS
# program in DOSBox and this script reach the same USERS and LASTCALL.FD.
# Each run starts in the node's PCBoard directory, where its TALVIKC.EXE (a
# copy of the packaged template) lives.
cd /srv/bbs/PCB || exit 1
talvikc /srv/bbs/PCB/MAIN/USERS /srv/bbs/FD/LASTCALL.FD /IN   # at logon
# ... the call ...
talvikc /srv/bbs/PCB/MAIN/USERS /srv/bbs/FD/LASTCALL.FD       # after the call
