#!/usr/bin/env bash
# zyne-zazevi.exe on a PC where "run as administrator" gives no administrator rights (UAC off, a
# standard user), under Wine: the prefix's powershell.exe answers False to every elevation check
# (and logs any other script it is given). Wine's "runas" just starts the program. The program
# must start exactly itself, once, from folders whose names PowerShell would read as wildcard
# patterns, and the copy it started must run on without relaunching again.
#   relaunch_guard_e2e.sh WINE_RUN PREFIX STANDIN ZAZEVI WORK_DIR
set -euo pipefail
wine_run=$1 prefix=$2 standin=$3 zazevi=$4 work=$5
source "$(dirname "$0")/../checks.sh"

rm -rf "$work"
mkdir -p "$work"
log=$work/powershell.log

# `Tools [x64]` as a pattern matches `Tools x`: a planted program there must never run (it is the
# stand-in itself, which logs "other" when started without a script). A lone `[` is no valid
# pattern at all. The blank and the quote were the old script's own traps.
run_from() {
  local folder=$1 status=0
  rm -rf "$work/tree"
  mkdir -p "$folder" "$work/tree/Tools x"
  cp "$standin" "$work/tree/Tools x/zyne-zazevi.exe"
  # Without WebView2Loader.dll beside it, a copy that runs on reaches the shell, which cannot start
  # and ends with exit code 101 after its message (no display here: the dialog cannot show).
  cp "$zazevi" "$folder/zyne-zazevi.exe"
  : >"$log"
  # The mark must not travel in the environment: none is set here, and the stand-in logs
  # "start marked" if the program ever relaunched through Start-Process.
  ZYNE_TEST_POWERSHELL_LOG=$(windows_path "$log") \
    "$wine_run" "$prefix" "$standin" "$folder/zyne-zazevi.exe" >"$work/out" 2>&1 </dev/null ||
    status=$?
  # The copy outlives the first process: wait until no program runs from this test's folders
  # (their command lines carry the folder in Windows' form).
  local tree waited=0
  tree=$(windows_path "$(realpath -m "$work/tree")")
  while pgrep -af 'zyne-zazevi.exe' | grep -qF -- "$tree" && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  local calls
  calls=$(tr -d '\r' <"$log")
  echo "from $folder: exit $status; PowerShell runs: $(echo $calls)"
  # The first copy checks (False) and relaunches itself; the copy checks (False) and runs on.
  [ "$calls" = $'check\ncheck' ] ||
    fail "expected exactly two checks (the program and its one copy), got: $calls"
  [ "$status" -eq 0 ] || fail "the first copy ended with $status, expected 0"
}

run_from "$work/tree/Tools [x64]"
run_from "$work/tree/a [ b/Bob's tools"

# The relaunch failing: the program's file is gone by the time it starts itself again. The first
# copy says so (on standard error here, where no display shows the dialog) and ends with 0.
folder="$work/gone"
mkdir -p "$folder"
cp "$zazevi" "$folder/zyne-zazevi.exe"
: >"$log"
ZYNE_TEST_CHECK_DELAY_MS=3000 ZYNE_TEST_POWERSHELL_LOG=$(windows_path "$log") \
  "$wine_run" "$prefix" "$standin" "$folder/zyne-zazevi.exe" >"$work/out" 2>&1 </dev/null &
first=$!
for _ in $(seq 1 100); do
  grep -q check "$log" && break
  sleep 0.1
done
rm -f "$folder/zyne-zazevi.exe"
status=0
wait "$first" || status=$?
tr -d '\r' <"$work/out" >"$work/said"
echo "the relaunch failing: exit $status; said: $(cat "$work/said")"
[ "$status" -eq 0 ] || fail "exit $status after a failed relaunch, expected 0"
grep -qF "ZYNE Zazevi could not start itself with administrator rights." "$work/said" &&
  grep -qF "(error 2)." "$work/said" ||
  fail "the failed relaunch was not reported with its reason"
[ "$failed" -eq 0 ] && echo "PASS: the program relaunched exactly itself once from each folder, and said when it could not"
exit "$failed"
