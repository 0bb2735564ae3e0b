#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine with the fake
# instrument at hand: the Linux build's instrument_server plays it on a
# pseudo-terminal, which the prefix maps to COM<N> while each instrument
# lives; the program finds the server through DRAVDATA_TEST_INSTRUMENT.
#
#   with_instrument.sh SERVER N PROGRAM [ARGUMENT...]
#
# WINEPREFIX must name the prefix; the exit status is the program's.
set -uo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: $0 SERVER N PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
server=$1
number=$2
shift 2
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
[[ -x $server ]] || { echo "missing: $server" >&2; exit 2; }

link=$WINEPREFIX/dosdevices/com$number
log=$(mktemp)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -f "$link" "$log"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX/dosdevices"

coproc SERVER { exec "$server" "$link" 2>"$log"; }
server_pid=$SERVER_PID
if ! read -r -t 30 port <&"${SERVER[0]}" || [[ -z $port ]]; then
  echo "the instrument server gave no port" >&2
  cat "$log" >&2
  exit 2
fi

DRAVDATA_TEST_INSTRUMENT="$port COM$number" wine "$@"
status=$?
if [[ -s $log ]]; then
  echo "--- instrument server:" >&2
  cat "$log" >&2
fi
exit $status
