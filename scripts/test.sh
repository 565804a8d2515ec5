#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites, the simulated Windows machine, the page in
# headless Chromium and the real window under Xvfb, all through ctest; then the unit tests again
# under AddressSanitizer and UBSan, and the threaded parts under ThreadSanitizer (the `sanitize`
# and `sanitize-thread` presets); then the Windows build (mingw-w64), which also packs the zip and
# the installer, and its tests under Wine.
# Arguments go to the Linux ctest only (scripts/test.sh -R store), and then the sanitizer runs and
# the Windows build are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset linux
cmake --build --preset linux
ctest --preset linux "$@"
if (($#)); then
  exit 0
fi
# The unit tests again, under AddressSanitizer and UBSan, then the threaded parts under
# ThreadSanitizer. Every process a test starts (the stand-in `powershell`, zyne-headless…) is
# built the same way; its reports go to a folder of their own, as a test may well pass over a
# child's failure, and any report there fails the run.
for preset in sanitize sanitize-thread; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  reports=$PWD/build/$preset/sanitizer-reports
  rm -rf "$reports" && mkdir -p "$reports"
  status=0
  ASAN_OPTIONS=log_path=$reports/asan UBSAN_OPTIONS=log_path=$reports/ubsan \
    TSAN_OPTIONS=log_path=$reports/tsan ctest --preset "$preset" || status=$?
  if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    status=1
  fi
  ((status == 0)) || exit "$status"
done
cmake --preset windows
cmake --build --preset windows
ctest --preset windows
