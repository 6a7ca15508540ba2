#!/usr/bin/env bash
# Runs one command under a private X server and ends the server afterwards:
#   Tools/with-xvfb.sh [-s "server options"] [--] command [arguments...]
# The server chooses a free display number itself and reports it (-displayfd), so runs started
# at the same moment, or beside other X servers, never take the same display. The server
# options are split at blanks only (no globbing, nothing evaluated). Access needs the cookie of
# a private authority file, as with xvfb-run. The answer is the command's status, or 3 when no
# server came up within 30 s.
set -u
server_options=()
while [ $# -gt 0 ]; do
  case $1 in
    -s)
      [ $# -ge 2 ] || { echo "with-xvfb.sh: -s needs the server options" >&2; exit 2; }
      read -r -a server_options <<< "$2"
      shift 2
      ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s \"server options\"] [--] command [arguments...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "with-xvfb.sh: Xvfb is missing" >&2; exit 3; }

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 3
server=
command_pid=
cleanup() {
  if [ -n "$command_pid" ]; then
    kill -TERM "$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
  fi
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    # A server that does not end within 5 s is killed.
    for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie of its authority file whatever display it names; clients look
# theirs up by display, so the entry for the chosen display is added once it is known.
export XAUTHORITY=$work/authority
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" >/dev/null 2>&1 ||
  { echo "with-xvfb.sh: xauth could not write the authority file" >&2; exit 3; }

# -noreset: without it the server resets whenever its last client leaves, and a client that
# connects during the reset (SDL opens the display twice at start) finds no display.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset "${server_options[@]}" \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!

display=
for _ in $(seq 300); do
  if [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; then
    display=$(head -n 1 "$work/display")
    break
  fi
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "with-xvfb.sh: the X server did not start:" >&2
  tail -n 5 "$work/server.log" >&2
  exit 3
fi
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie" >/dev/null 2>&1 ||
  { echo "with-xvfb.sh: xauth could not add display :$display" >&2; exit 3; }
export DISPLAY=:$display

# The command starts only once a client reaches the server (at most 10 s).
probe=$(command -v xdpyinfo || command -v xwininfo)
if [ -n "$probe" ]; then
  ready=
  for _ in $(seq 100); do
    if [ "${probe##*/}" = xdpyinfo ]; then
      timeout 5 "$probe" >/dev/null 2>&1 && { ready=1; break; }
    else
      timeout 5 "$probe" -root >/dev/null 2>&1 && { ready=1; break; }
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$ready" ] || { echo "with-xvfb.sh: no client reaches the X server on $DISPLAY" >&2; exit 3; }
fi

# In the background with its standard input kept, so that a signal to this script ends the
# command and the server at once rather than after the command.
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit $status
