#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the normal build, then
# the unit tests again under AddressSanitizer (with leak checking) and
# UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$here/scripts/install-deps.sh"

echo "== build"
bash "$here/scripts/build.sh" build
echo "== tests"
(cd "$here/build" && xvfb-run -a ctest --output-on-failure -j"$jobs")

echo "== build with sanitizers"
bash "$here/scripts/build.sh" build-asan -DDRAV_SANITIZE=ON
echo "== tests with sanitizers"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/tests/lsan-toolkit.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a ctest --output-on-failure -j"$jobs")

echo "== fuzzing: a fixed number of runs of each fuzz target, from a fixed seed"
cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDRAV_FUZZ=ON >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target drav_fuzz_load drav_fuzz_roundtrip drav_fuzz_download
# About 3, 7 and 1 minutes on a two-core machine shared with other work; the count, not the time, is
# fixed, so every machine gives the same verdict for the same commit.
status=0
for target in load=30000 roundtrip=50000 download=1000000; do
  bash "$here/bench/fuzz-campaign" --runs "${target#*=}" --seed 1 --build "$here/build-fuzz" \
    "${target%=*}" || status=1
done
exit $status
