#!/usr/bin/env bash
# dravlog.exe under Wine answers as the Linux dravlog does: the same exit
# code, the same messages and byte for byte the same saved and exported
# files, for each command on each log file given. Two bytes may differ by
# design: a CR the console might add before a line end (the tool writes its
# lines unchanged, but a console may translate them), and the gzip header's
# byte that names the system that wrote the file. Exports are compared with
# the dates as the file gives them: the language settings' date notation is
# the system's own.
#
#   compare_dravlog.sh LINUX_DRAVLOG WINDOWS_DRAVLOG_EXE FILE...
#
# Needs WINEPREFIX set to a prepared prefix (wine_prefix.sh).
set -uo pipefail
linux="$1"
win="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/linux" "$work/win" "$work/config"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC WINEDEBUG=-all XDG_CONFIG_HOME="$work/config"

names=()
for f in "$@"; do
  name="$(basename "$f")"
  cp "$f" "$work/in/$name"
  names+=("$name")
done

failures=0
compared=0
# run SIDE COMMAND...: in the side's folder, with the inputs one level up.
run() {
  local side="$1"
  shift
  local status
  (
    cd "$work/$side" || exit 99
    if [ "$side" = linux ]; then
      "$linux" "$@"
    else
      timeout 120 wine "$win" "$@"
    fi
  ) >"$work/$side.out" 2>"$work/$side.err"
  status=$?
  tr -d '\r' <"$work/$side.out" >"$work/$side.out.lf"
  tr -d '\r' <"$work/$side.err" >"$work/$side.err.lf"
  echo "$status" >"$work/$side.status"
}

# A gzip file without the header byte that names the writing system.
without_system_byte() {
  if [ "$(head -c 2 "$1" 2>/dev/null | od -An -tx1 | tr -d ' ')" = "1f8b" ]; then
    head -c 9 "$1"
    tail -c +11 "$1"
  else
    cat "$1" 2>/dev/null
  fi
}

differs() {
  echo "DIFFERS: dravlog $*: $1" >&2
  failures=$((failures + 1))
}

compare() {
  local label="$*"
  local made=""
  case "$1" in
    save) made="$3" ;;
    export) made="$3" ;;
  esac
  rm -f "$work/linux/$made" "$work/win/$made" 2>/dev/null
  run linux "$@"
  run win "$@"
  compared=$((compared + 1))
  if ! cmp -s "$work/linux.status" "$work/win.status"; then
    differs "exit code $(cat "$work/linux.status") on Linux, $(cat "$work/win.status") on Windows" "$label"
  fi
  if [ -z "${MESSAGES_DIFFER:-}" ] && ! cmp -s "$work/linux.out.lf" "$work/win.out.lf"; then
    differs "standard output" "$label"
    diff "$work/linux.out.lf" "$work/win.out.lf" | head -20 >&2
  fi
  if [ -z "${MESSAGES_DIFFER:-}" ] && ! cmp -s "$work/linux.err.lf" "$work/win.err.lf"; then
    differs "messages" "$label"
    diff "$work/linux.err.lf" "$work/win.err.lf" | head -20 >&2
  fi
  if [ -n "$made" ]; then
    if [ -e "$work/linux/$made" ] || [ -e "$work/win/$made" ]; then
      if ! cmp -s <(without_system_byte "$work/linux/$made") <(without_system_byte "$work/win/$made"); then
        differs "the written file $made" "$label"
        cmp "$work/linux/$made" "$work/win/$made" | head -3 >&2
      fi
    fi
  fi
}

for name in "${names[@]}"; do
  compare check "../in/$name"
  compare dump "../in/$name"
  compare dump --summary "../in/$name"
  compare save "../in/$name" saved.dlog
  compare export "../in/$name" exported.csv --dates file
  compare export "../in/$name" exported-tab.txt --sep $'\t' --decimal point --dates file --texts raw
done
# Wrong use answers alike too.
compare frobnicate
compare check
# A missing file: the same exit code; the reason is in the system's words.
MESSAGES_DIFFER=1 compare check ../in/does-not-exist.dlog

echo "compared $compared runs of dravlog on ${#names[@]} files: $failures differ"
[ "$failures" -eq 0 ]
