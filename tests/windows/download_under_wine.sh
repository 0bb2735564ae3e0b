#!/usr/bin/env bash
# A download by the Windows build of the tool through Wine's serial layer:
# the fake instrument (a Linux program) serves a pseudo-terminal, which the
# prefix maps to COM5. Checked: a whole download arrives byte for byte, and a
# line that goes dead half-way is reported as hung up with a failing status.
#
#   download_under_wine.sh BUILD-WIN-BIN LINUX-BIN
#
# BUILD-WIN-BIN holds dravlog.exe, LINUX-BIN the fake_instrument program.
# WINEPREFIX must name a prefix of the caller's own; a wineserver kept
# running for it (wineserver -p) saves the start-up of each run.
set -uo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD-WIN-BIN LINUX-BIN" >&2
  exit 2
fi
win_bin=$(cd "$1" && pwd)
linux_bin=$(cd "$2" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name a prefix of its own}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
here=$(cd "$(dirname "$0")/../.." && pwd)
sample=$here/resources/samples/sample.log
tool=$win_bin/dravlog.exe
fake=$linux_bin/fake_instrument
for f in "$tool" "$fake" "$sample"; do
  [[ -f $f ]] || { echo "missing: $f" >&2; exit 2; }
done

work=$(mktemp -d)
port_link=$WINEPREFIX/dosdevices/com5
fake_pid=
cleanup() {
  if [[ -n $fake_pid ]]; then
    kill -TERM "$fake_pid" 2>/dev/null
    wait "$fake_pid" 2>/dev/null
  fi
  rm -f "$port_link"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX/dosdevices"
# The tool's settings live in the prefix's registry; its files go here.
win_work="Z:${work//\//\\}"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Starts the fake instrument in `mode` and points COM5 at its terminal.
start_instrument() {
  local mode=$1 pty
  coproc FAKE { exec "$fake" "$sample" "$mode" 2>"$work/fake-$mode.err"; }
  fake_pid=$FAKE_PID
  if ! read -r -t 30 pty <&"${FAKE[0]}" || [[ ! -c $pty ]]; then
    echo "the fake instrument gave no terminal" >&2
    cat "$work/fake-$mode.err" >&2
    exit 2
  fi
  ln -sfn "$pty" "$port_link"
}

# Stops it; its status says whether it sent everything it meant to.
stop_instrument() {
  local status
  kill -TERM "$fake_pid" 2>/dev/null
  wait "$fake_pid"
  status=$?
  fake_pid=
  return $status
}

# Runs the download to `name` in the work folder; sets status, out and err
# (the tool's own lines: a wineserver started by the run writes there too).
download() {
  local name=$1
  timeout 120 wine "$tool" download --port COM5 --out "$win_work\\$name" \
    >"$work/out" 2>"$work/err"
  status=$?
  out=$(tr -d '\r\0' <"$work/out")
  err=$(tr -d '\r\0' <"$work/err" | grep -a '^dravlog:')
}

# A whole download.
start_instrument normal
download whole.dlog
stop_instrument || fail "whole: the instrument did not send everything"
if [[ $status -ne 0 ]]; then
  fail "whole: status $status; $err"
elif [[ ! -f $work/whole.dlog ]]; then
  fail "whole: no file arrived"
elif ! gzip -dc "$work/whole.dlog" | cmp -s - "$sample"; then
  fail "whole: the file differs from what the instrument sent"
elif [[ $out != *"whole.dlog: ok"* ]]; then
  fail "whole: the check did not pass: $out"
else
  echo "ok: whole download, $(stat -c %s "$sample") bytes"
fi
grep -q "#LH\\\\r\\\\n#LD\\\\r\\\\n'" "$work/fake-normal.err" ||
  fail "whole: the instrument received $(cat "$work/fake-normal.err")"

# The line goes dead half-way through the data.
start_instrument hang-up
download cut.dlog
stop_instrument || fail "hang-up: the instrument did not hang up"
if [[ $status -eq 0 || $status -eq 124 ]]; then
  fail "hang-up: status $status; $err"
elif [[ $err != *"serial error on 'COM5'"*"hung up"* ]]; then
  fail "hang-up: not reported as a hang-up: $err"
elif [[ -e $work/cut.dlog ]]; then
  fail "hang-up: a cut-off download took the chosen name"
elif [[ ! -f $work/cut.part-1.dlog ]]; then
  fail "hang-up: what arrived was not kept: $(ls -A "$work")"
else
  echo "ok: hang-up reported (status $status)"
fi

exit $((failures > 0))
