#!/usr/bin/env bash
# The MIME package recognises log files: compressed ones by the extension
# .dlog, plain ones by a "#HEADER" line at the start of the file (also when
# a title line comes first, and also when the file is called *.log, whose
# glob belongs to text/x-log). The package is compiled with
# update-mime-database into a temporary data folder and queried there:
#   - mimetype (File::MimeInfo, which xdg-mime uses outside GNOME and KDE)
#     follows the shared-mime-info rules, strong magic before globs;
#   - gio (GNOME file managers) trusts a single matching glob and looks at the
#     content only when the name says nothing, so it is asked only about
#     files named *.dlog or without an extension.
#   check_mime.sh MIME_XML SAMPLE_LOG
set -uo pipefail
xml="$(realpath "$1")"
sample="$(realpath "$2")"
for tool in update-mime-database mimetype gio gzip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data/mime/packages" "$tmp/files"
cp "$xml" "$tmp/data/mime/packages/org.dravdata.DravData.xml"
export XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS="$tmp/data:/usr/share"
update-mime-database "$tmp/data/mime" || { echo "FAIL: update-mime-database rejected $xml"; exit 1; }

cd "$tmp/files"
gzip -9 -n -c "$sample" > download.dlog
printf '#HEADER\nT01,Site 7,05/03/09,14:20:00\n' > first-line.log
cp "$sample" titled.log
printf '#HEADER\nT01,Site 7,05/03/09,14:20:00\n' > no-extension
echo 'an ordinary log line' > ordinary.log
printf 'HEADER\n#HEAD\n' > near-miss

plain=application/x-dravdata-log
compressed=application/x-compressed-dravdata-log
# file  tool  expected type
cases="
download.dlog mimetype $compressed
download.dlog gio $compressed
first-line.log mimetype $plain
titled.log mimetype $plain
no-extension mimetype $plain
no-extension gio $plain
ordinary.log mimetype text/x-log
near-miss mimetype text/plain
"
failed=0
while read -r file tool expected; do
  [ -z "$file" ] && continue
  case "$tool" in
    mimetype) got="$(mimetype --brief "$file")" ;;
    gio) got="$(gio info --attributes=standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')" ;;
  esac
  if [ "$got" = "$expected" ]; then
    echo "ok: $tool $file -> $got"
  else
    echo "FAIL: $tool $file -> '$got', expected $expected"
    failed=1
  fi
done <<<"$cases"

# The German comment reaches the compiled database.
if ! grep -q 'xml:lang="de"' "$tmp/data/mime/application/x-dravdata-log.xml"; then
  echo "FAIL: no German comment for $plain"
  failed=1
fi
exit $failed
