#!/usr/bin/env bash
# The menu entry and the AppStream metadata pass their validators with
# nothing to remark: desktop-file-validate and appstreamcli both exit 0 on
# warnings, so any printed remark fails the check too.
#   validate_desktop.sh desktop|metainfo FILE
set -uo pipefail
kind="$1"
file="$2"
case "$kind" in
  desktop)
    out="$(desktop-file-validate "$file" 2>&1)"
    rc=$?
    ;;
  metainfo)
    # --strict fails on every remark above "pedantic" (errors, warnings,
    # infos); the pedantic remark on the upper-case letters of the id
    # (org.dravdata.DravData, kept to match the desktop file) is allowed.
    out="$(appstreamcli validate --no-net --strict --no-color "$file" 2>&1)"
    rc=$?
    if [ $rc -eq 0 ] && grep -Eq '^[EWI]: ' <<<"$out"; then
      rc=1
    fi
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
[ -n "$out" ] && printf '%s\n' "$out"
if [ $rc -ne 0 ]; then
  echo "FAIL: $file does not validate cleanly (exit status $rc)"
  exit 1
fi
if [ "$kind" = desktop ] && [ -n "$out" ]; then
  echo "FAIL: desktop-file-validate remarks on $file"
  exit 1
fi
echo "ok: $file"
