#!/usr/bin/env bash
# Runs the desktop-shell link test in a Wine prefix of its own whose server belongs to this
# display (Xvfb, started by ctest through xvfb-run).
#   desktop_shell_e2e.sh WINE_RUN PREFIX TEST_PROGRAM
set -euo pipefail
wine_run=$1 prefix=$2 program=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver_bin=/usr/lib/wine/wineserver64
[ -x "$wineserver_bin" ] || wineserver_bin=$(command -v wineserver)
output=$(mktemp)
trap '"$wineserver_bin" -k >/dev/null 2>&1; rm -f "$output"' EXIT
# A server left by an earlier run belongs to another display and could not open windows here.
if [ -d "$prefix" ]; then
  "$wineserver_bin" -k >/dev/null 2>&1 || true
  "$wineserver_bin" -w >/dev/null 2>&1 || true
fi
# To a file, never a pipe: Wine's services inherit the output and would hold a pipe open.
status=0
"$wine_run" "$prefix" none "$program" >"$output" 2>&1 </dev/null || status=$?
tr -d '\r' <"$output"
exit "$status"
