#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites, the simulated Windows machine, the page in
# headless Chromium and the real window under Xvfb, all through ctest; then the Windows build
# (mingw-w64), which also packs the zip and the installer, and its tests under Wine.
# Arguments go to the Linux ctest only (scripts/test.sh -R store), and then the Windows build is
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
cmake --preset windows
cmake --build --preset windows
ctest --preset windows
