#!/usr/bin/env bash
# The installer in a fresh Wine prefix, as an IT department runs it: silent
# installation, the installed program works, silent removal leaves nothing
# of the program behind but the user's settings.
#
#   installer_under_wine.sh SETUP_EXE SAMPLE SCREENSHOT_TOOL SHOT.png
#
# Needs DISPLAY. Makes its own prefix below the build tree's folder of the
# installer and removes it afterwards.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
setup="$1"
sample="$2"
shooter="$3"
shot="$4"
export WINEPREFIX="$(dirname "$setup")/wine-install-prefix"
export WINEDEBUG=-all
trap 'bash "$here/wine_prefix.sh" stop "$WINEPREFIX" >/dev/null; rm -rf "$WINEPREFIX"' EXIT
bash "$here/wine_prefix.sh" start "$WINEPREFIX" >/dev/null || exit 1

source "$here/checks.sh"
reg_value() { timeout 30 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
has_key() { timeout 30 wine reg query "$1" >/dev/null 2>&1; }

dir="$WINEPREFIX/drive_c/Program Files/DravData"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/DravData"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DravData'

timeout 300 wine "$setup" /S || fail "the silent installation failed"
[ -f "$dir/bin/dravdata.exe" ] || fail "no dravdata.exe in Program Files"
[ -f "$dir/bin/dravlog.exe" ] || fail "no dravlog.exe in Program Files"
[ -f "$dir/share/dravdata/dravdata.xrs" ] || fail "no resource archive installed"
[ -f "$dir/share/dravdata/dravdata.chm" ] && [ -f "$dir/share/dravdata/de/dravdata.chm" ] ||
  fail "no compiled help books installed"
[ -f "$menu/DravData.lnk" ] || fail "no Start-menu entry"
[ "$(reg_value 'HKLM\Software\Classes\.dlog' '(Default)')" = "DravData.LogFile" ] ||
  [ "$(reg_value 'HKLM\Software\Classes\.dlog' '')" = "DravData.LogFile" ] ||
  has_key 'HKLM\Software\Classes\DravData.LogFile\shell\open\command' ||
  fail ".dlog is not registered"
version="$(reg_value "$uninstall" DisplayVersion)"
[ -n "$version" ] || fail "not listed in Apps & features"
echo "installed version $version into $dir"

# The installed programs find their installation.
out="$(timeout 120 wine "$dir/bin/dravlog.exe" check "$(timeout 30 winepath -w "$sample")" 2>&1)" ||
  fail "the installed dravlog.exe cannot check the sample: $out"
bash "$here/desktop_under_wine.sh" "$dir/bin/dravdata.exe" "$sample" "$shooter" "$shot" ||
  fail "the installed dravdata.exe did not work"

# The uninstaller copies itself away and returns at once: wait for its work.
timeout 120 wine "$dir/uninstall.exe" /S || fail "the silent removal failed to start"
gone() { [ ! -e "$dir" ] && [ ! -e "$menu" ]; }
wait_for 120 gone || fail "the removal left files: $(find "$dir" "$menu" 2>/dev/null | head)"
timeout 120 wineserver -w
for key in "$uninstall" 'HKLM\Software\Classes\.dlog' 'HKLM\Software\Classes\DravData.LogFile'; do
  has_key "$key" && fail "the removal left the registry key $key"
done
has_key 'HKCU\Software\DravData' || fail "the removal took the user's settings"
echo "installed, ran and removed: nothing left but the user's settings"
