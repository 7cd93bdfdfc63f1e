#!/usr/bin/env bash
# The Wine session in which the Windows program's tests run, and the user
# who runs Wine there. Wine run as root writes through a file whose write
# bits are off, so as root Wine runs as nobody (uid 65534), with a prefix
# and a home of that user's own; any other user runs it as themself.
#   wine_session.sh start         makes the prefix once and starts a Wine
#                                 server that stays until stop: its services
#                                 start now, with no test's pipes to inherit
#                                 and hold open
#   wine_session.sh stop          ends the server and its services
#   wine_session.sh run CMD...    runs CMD as the Wine user in the session
#   wine_session.sh wine PROGRAM [ARG...]
#                                 runs the Windows PROGRAM under Wine as that
#                                 user, from a copy that the user can read
#                                 (a build tree may be closed to them)
#   wine_session.sh user          prints the Wine user's uid and gid
#   wine_session.sh prefix        prints the Wine prefix (drive C: is its
#                                 drive_c)
#
# Each build tree has a session of its own (TALVIKC_WINE_TREE, which the
# tree's own wrapper sets), so that two test runs on one machine never
# stop each other's server.
set -euo pipefail
tree=$(printf '%s' "${TALVIKC_WINE_TREE:-}" | cksum | cut -d' ' -f1)
if [ "$(id -u)" -eq 0 ]; then
  uid=65534 gid=65534
  as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
  base=/tmp/talvikc-wine-$uid-$tree
else
  uid=$(id -u) gid=$(id -g)
  as_user=()
  base=${TMPDIR:-/tmp}/talvikc-wine-$uid-$tree
fi
export WINEPREFIX=$base/prefix HOME=$base/home WINEDEBUG=-all
# No Mono or Gecko installer at the prefix's creation: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
case ${1:?usage: wine_session.sh start|stop|run CMD...|wine PROGRAM...|user|prefix} in
  start)
    "${as_user[@]}" mkdir -p "$WINEPREFIX" "$HOME"
    # A server that runs already (an earlier start) is the session.
    "${as_user[@]}" wineserver -p </dev/null >/dev/null 2>&1 || true
    "${as_user[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1
    # A Wine that cannot start the programs (a 32-bit one without 32-bit
    # support prints nothing and exits 0) must not pass for one that can.
    if ! "${as_user[@]}" wine cmd /c echo wine-ready </dev/null 2>/dev/null | grep -q wine-ready; then
      echo "wine_session.sh: Wine does not run cmd.exe" >&2
      exit 1
    fi
    ;;
  stop) "${as_user[@]}" wineserver -k </dev/null >/dev/null 2>&1 || true ;;
  run)
    shift
    exec "${as_user[@]}" "$@"
    ;;
  wine)
    program=${2:?usage: wine_session.sh wine PROGRAM [ARG...]}
    shift 2
    copy=$(mktemp -d /tmp/talvikc-wine-program-XXXXXX)
    trap 'rm -rf "$copy"' EXIT
    cp "$program" "$copy/"
    chmod -R a+rX "$copy"
    "${as_user[@]}" wine "$copy/$(basename "$program")" "$@"
    ;;
  user) echo "$uid $gid" ;;
  prefix) echo "$WINEPREFIX" ;;
  *)
    echo "wine_session.sh: unknown command $1" >&2
    exit 2
    ;;
esac
