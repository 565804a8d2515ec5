#!/usr/bin/env bash
# zyne-zazevi.exe on a PC where "run as administrator" gives no administrator rights (UAC off, a
# standard user), under Wine: the prefix's powershell.exe answers False to every elevation check
# and really starts the program for the relaunch script. The program must be started at most
# twice: the first copy relaunches, the copy it started runs on without relaunching.
#   relaunch_guard_e2e.sh WINE_RUN PREFIX STANDIN ZAZEVI WORK_DIR
set -euo pipefail
wine_run=$1 prefix=$2 standin=$3 zazevi=$4 work=$5

# A folder with a blank and a single quote: the relaunch script must still name the program.
folder="$work/Bob's tools"
rm -rf "$work"
mkdir -p "$folder"
# Without WebView2Loader.dll beside it, a copy that runs on reaches the shell, which cannot start
# and ends with exit code 101 at once, showing nothing: no display and no click needed.
cp "$zazevi" "$folder/zyne-zazevi.exe"
log=$work/powershell.log
: >"$log"

status=0
ZYNE_TEST_POWERSHELL_LOG="Z:${log//\//\\}" \
  "$wine_run" "$prefix" "$standin" "$folder/zyne-zazevi.exe" >"$work/out" 2>&1 </dev/null ||
  status=$?
tr -d '\r' <"$log" >"$work/calls"
echo "PowerShell runs:"
cat "$work/calls"

failed=0
expect() {
  if [ "$(cat "$work/calls")" != "$1" ]; then
    echo "FAILED: expected the runs"
    echo "$1"
    failed=1
  fi
}
# The first copy: check (False), relaunch with the mark on the environment; the second copy:
# check (False), then no relaunch: it runs on and ends with the shell's 101 (no loader here).
expect "check
start marked
check
exit 101"
[ "$status" -eq 0 ] || { echo "FAILED: the first copy ended with $status, expected 0"; failed=1; }
starts=$(grep -c '^check$' "$work/calls" || true)
echo "the program was started $starts times"
[ "$failed" -eq 0 ] && echo "PASS: one relaunch, then the copy ran on"
exit "$failed"
