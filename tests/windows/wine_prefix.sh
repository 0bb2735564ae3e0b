#!/usr/bin/env bash
# Prepares the Wine prefix the Windows tests run in, or closes it.
#
#   wine_prefix.sh start PREFIX   a fresh prefix and a wineserver that stays
#                                 up between test programs (each Wine start
#                                 would otherwise cost seconds)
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
    # No Mono or Gecko: the programs need neither, and their installers
    # would ask.
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot --init
    timeout 120 wineserver -w
    wineserver -p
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
