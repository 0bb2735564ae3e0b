#!/usr/bin/env bash
# Makes the Debian package from the binaries of this build tree into a
# temporary folder and checks it: the files it must hold, nothing of the
# tests or benchmarks, the libraries declared by dpkg-shlibdeps, and lintian
# (errors and warnings fail; its informational remarks are printed).
#   check_deb.sh BUILD_DIR
set -uo pipefail
build="$1"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
debs=("$tmp"/dravdata_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: no dravdata_*.deb"; exit 1; }
echo "package: $(basename "$deb")"

failed=0
contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|')"
expected="
/usr/bin/dravdata
/usr/bin/dravlog
/usr/share/dravdata/dravdata.xrs
/usr/share/dravdata/dravdata.htb
/usr/share/dravdata/de/dravdata.htb
/usr/share/dravdata/icons/dravdata.svg
/usr/share/locale/de/LC_MESSAGES/dravdata.mo
/usr/share/locale/de/LC_MESSAGES/dravdata-log.mo
/usr/share/applications/org.dravdata.DravData.desktop
/usr/share/metainfo/org.dravdata.DravData.metainfo.xml
/usr/share/mime/packages/org.dravdata.DravData.xml
/usr/share/icons/hicolor/16x16/apps/org.dravdata.DravData.png
/usr/share/icons/hicolor/256x256/apps/org.dravdata.DravData.png
/usr/share/icons/hicolor/scalable/apps/org.dravdata.DravData.svg
/lib/udev/rules.d/60-dravdata-serial.rules
/usr/share/doc/dravdata/copyright
/usr/share/doc/dravdata/changelog.gz
/usr/share/man/man1/dravdata.1.gz
/usr/share/man/man1/dravlog.1.gz
"
for path in $expected; do
  grep -qxF "$path" <<<"$contents" || { echo "FAIL: the package lacks $path"; failed=1; }
done
# Only the two programs are installed: no test, benchmark or helper.
extra_bins="$(grep '^/usr/bin/.' <<<"$contents" | grep -vxE '/usr/bin/(dravdata|dravlog)')"
[ -z "$extra_bins" ] || { echo "FAIL: unexpected programs in the package:"; echo "$extra_bins"; failed=1; }

depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
for lib in libwxgtk3.2 libwxbase3.2 zlib1g libudev1 libc6; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: Depends does not name $lib"; failed=1; }
done

# The toolkit's German texts come with the package unless the user declines.
recommends="$(dpkg-deb --field "$deb" Recommends)"
echo "Recommends: $recommends"
grep -qw "wx3.2-i18n" <<<"$recommends" || { echo "FAIL: Recommends does not name wx3.2-i18n"; failed=1; }

echo "lintian:"
lintian --info --display-info --fail-on error,warning "$deb"
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: lintian reports errors or warnings (exit status $rc)"; failed=1; }
[ $failed -eq 0 ] && echo "ok: $(basename "$deb")"
exit $failed
