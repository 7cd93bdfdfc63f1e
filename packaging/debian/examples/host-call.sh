# The two runs of one call on a Unix host that holds the BBS files, for the
# scripts that start the BBS. Each run starts in the node's PCBoard
# directory, where its TALVIKC.EXE (a copy of the packaged template) lives.
cd /srv/bbs/node1 || exit 1
talvikc /srv/bbs/main/USERS /srv/fd/LASTCALL.FD /IN   # at logon
# ... the call ...
talvikc /srv/bbs/main/USERS /srv/fd/LASTCALL.FD       # after the call
