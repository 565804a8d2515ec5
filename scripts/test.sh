#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites, the simulated Windows machine, the page in
# headless Chromium and the real window under Xvfb, all through ctest. Then the unit tests once more
# under AddressSanitizer and UBSan, with the libFuzzer targets replaying their seed corpora, and the
# bridge, worker pool and store tests under ThreadSanitizer: two lean clang builds without the
# window, the page or the benchmarks.
# Arguments go to the first ctest only (scripts/test.sh -R store), and then the sanitizer passes are
# left out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset linux
cmake --build --preset linux
ctest --preset linux "$@"
if (($#)); then
  exit 0
fi
for preset in sanitize sanitize-thread; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
