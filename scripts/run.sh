#!/usr/bin/env bash
# Builds the page and the program, prepares the simulated Windows PC and opens the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset linux
cmake --build --preset linux
bin=build/linux/bin
export PATH="$PWD/$bin:$PATH"   # the stand-in `powershell` and `winsim`
"$bin/winsim" init
if [ -x "$bin/zyne-zazevi" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/zyne-zazevi"
fi
echo "No display here: starting the headless command bridge; type one JSON request a line." >&2
exec "$bin/zyne-headless"
