#!/usr/bin/env bash
# dravdata.exe under Wine on the X display: it starts on the sample file
# with the title "sample.log - DravData", shows it (a screenshot is saved),
# closes when asked as Windows asks a program to close, and leaves its
# settings in the registry under the vendor's key.
#
#   desktop_under_wine.sh DRAVDATA_EXE SAMPLE SCREENSHOT_TOOL SHOT.png
#
# Needs DISPLAY and WINEPREFIX (wine_prefix.sh).
set -uo pipefail
exe="$1"
sample="$2"
shooter="$3"
shot="$4"
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
title="$(basename "$sample") - DravData"
key='HKCU\Software\DravData\DravData'

source "$(dirname "$0")/checks.sh"
on_failure() { timeout 30 wine taskkill /f /im dravdata.exe >/dev/null 2>&1; }
has_window() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; }
running() { kill -0 "$pid" 2>/dev/null; }

timeout 30 wine reg delete "$key" /f >/dev/null 2>&1
# The program gets the file as Windows would hand it over: a drive path.
timeout 300 wine "$exe" "$(timeout 30 winepath -w "$sample")" &
pid=$!
wait_for 120 has_window || fail "no window titled \"$title\" appeared"
# The picture is taken once painting has settled: two shots in a row alike.
settled() {
  "$shooter" "$shot.next" && cmp -s "$shot" "$shot.next" ||
    { mv -f "$shot.next" "$shot" 2>/dev/null; return 1; }
}
"$shooter" "$shot" || fail "no screenshot"
wait_for 30 settled || echo "the window was still changing; keeping the last picture"
rm -f "$shot.next"
echo "screenshot: $shot"

# taskkill without /f posts WM_CLOSE, as Windows does when the user closes a
# program: the program saves its settings on the way out.
timeout 30 wine taskkill /im dravdata.exe >/dev/null 2>&1
wait_for 60 eval '! running' || fail "dravdata.exe did not close when asked"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "dravdata.exe ended with exit code $status"

settings="$(timeout 30 wine reg query "$key" /s 2>/dev/null | tr -d '\r')"
echo "$settings" | grep -q "REG_" || fail "no settings under $key"
echo "$settings" | head -20
echo "dravdata.exe started, showed \"$title\", closed and kept its settings"
