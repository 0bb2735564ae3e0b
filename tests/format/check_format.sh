#!/usr/bin/env bash
# Every C++ file of the tree follows .clang-format, as the pinned
# clang-format (Debian 12's, 14) lays it out. Lists the files that differ
# and the command that mends them.
#   check_format.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is missing (scripts/install-deps.sh)"; exit 1; }
version="$(clang-format --version)"
case "$version" in
  *"version 14."*) ;;
  *) echo "FAIL: the tree is laid out by clang-format 14; this is: $version"; exit 1 ;;
esac
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests bench scripts -name '*.cpp' -o -name '*.h')
differ=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${differ[@]}"
  echo "FAIL: run clang-format -i on the files above"
  exit 1
fi
echo "ok: ${#files[@]} files formatted"
