#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the normal build, then
# the unit tests again under AddressSanitizer (with leak checking) and
# UndefinedBehaviorSanitizer, a fixed run of each fuzz target, and last the
# Windows build's tests under Wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
# Each step says when it starts, for the time each takes.
step() { echo "== $* (at ${SECONDS} s)"; }
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/windows-deps.sh" --packages-only

# The Windows cross build (and, on a new machine, the toolkit's) runs beside
# the Linux steps at a lower priority: it fills the cores those leave idle
# (the one-at-a-time window tests, the single-process fuzzing).
win_log="$(mktemp)"
setsid nice -n 10 bash "$here/scripts/build-windows.sh" build-win -DDRAV_LINUX_BIN="$here/build/bin" \
  >"$win_log" 2>&1 &
win_build=$!
trap 'kill -- -$win_build 2>/dev/null || true; rm -f "$win_log"' EXIT

step "build"
bash "$here/scripts/build.sh" build
step "tests"
(cd "$here/build" && xvfb-run -a ctest --output-on-failure -j"$jobs")

step "build with sanitizers"
# The benchmarks are not run here; the normal build has built them once.
bash "$here/scripts/build.sh" build-asan -DDRAV_SANITIZE=ON -DDRAV_BUILD_BENCH=OFF
step "tests with sanitizers"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/tests/lsan-toolkit.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a ctest --output-on-failure -j"$jobs")

step "fuzzing: a fixed number of runs of each fuzz target, from a fixed seed"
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

step "Windows: cross build (beside the steps above)"
if ! wait $win_build; then
  cat "$win_log"
  echo "the Windows build failed"
  exit 1
fi
tail -5 "$win_log"
step "Windows: tests under Wine"
(cd "$here/build-win" && xvfb-run -a -s "-screen 0 1280x960x24" \
  ctest --output-on-failure --timeout 900 -j"$jobs") || status=1
step "done"
exit $status
