#!/usr/bin/env bash
# Prepares the Wine prefix the Windows tests run in, or closes it.
#
#   wine_prefix.sh start PREFIX [ADD_PRINTER_EXE [GUI_PROGRAM.exe...]]
#                                 a fresh prefix and a wineserver that stays
#                                 up between test programs (each Wine start
#                                 would otherwise cost seconds); with the
#                                 tool, a printer too (a fresh prefix has
#                                 none, and print preview needs one); the
#                                 GUI programs named get windows that no
#                                 window manager is asked to look after
#   wine_prefix.sh stop PREFIX    ends that wineserver
set -euo pipefail
action="$1"
export WINEPREFIX="$2"
export WINEDEBUG=-all
case "$action" in
  start)
    timeout 60 wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # The prefix's services outlive this script; they get a log file of
    # their own instead of the caller's output, which would stay open.
    log="$WINEPREFIX/start.log"
    wineserver -p </dev/null >>"$log" 2>&1
    # No Mono or Gecko: the programs need neither, and their installers
    # would ask.
    status=0
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot --init </dev/null >>"$log" 2>&1 ||
      status=$?
    if [ $status -eq 0 ] && [ -n "${3:-}" ]; then
      timeout 120 wine "$3" "DravData Test Printer" </dev/null >>"$log" 2>&1 || status=$?
    fi
    # A program that crashes prints its backtrace and ends, instead of
    # waiting on a crash dialog that nobody closes until the test times out.
    # Wine hands the windows of a program to the window manager, and waits
    # up to two seconds for it each time a window is hidden or closed. The
    # test display has none, so every test that closes the main window
    # would wait: the test programs keep their windows to themselves.
    if [ $status -eq 0 ]; then
      reg="$WINEPREFIX/test-settings.reg"
      {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n'
        printf '"ShowCrashDialog"=dword:00000000\n'
        for program in "${@:4}"; do
          printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n' "$program"
          printf '"Managed"="N"\n'
        done
      } >"$reg"
      timeout 60 wine regedit /S "$(timeout 30 winepath -w "$reg")" </dev/null >>"$log" 2>&1 || status=$?
    fi
    cat "$log"
    [ $status -eq 0 ] || { echo "preparing the Wine prefix failed ($status)" >&2; exit 1; }
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  stop)
    timeout 60 wineserver -k || true
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
