#!/usr/bin/env bash
# The program a user runs, with an unsigned WebView2Loader.dll beside it (the recording runtime's,
# as one planted in a Downloads folder would be): the DLL is never loaded, the program says so in
# its dialog and ends with exit code 101. The build for the tests loads the same DLL (its
# no-runtime answer brings up the dialog), so the signature check refused it, not a broken DLL.
#   unsigned_loader_e2e.sh WINE_RUN PREFIX POWERSHELL PROBE PROGRAM TESTED_PROGRAM DOUBLE WORK
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 program=$5 tested=$6 double=$7 work=$8
source "$(dirname "$0")/wine_gui.sh"

rm -rf "$work"
for build in user tested; do
  mkdir -p "$work/$build"
  cp "$double" "$work/$build/WebView2Loader.dll"
done
cp "$program" "$work/user/zyne-zazevi.exe"
cp "$tested" "$work/tested/zyne-zazevi.exe"
echo '{"config":{"browser_version":"0x80070002"}}' >"$work/scenario.jsonl"
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
export ZYNE_WEBVIEW2_SCENARIO=$(windows_path "$work/scenario.jsonl")

restart_server
export ZYNE_WEBVIEW2_LOG=$(windows_path "$work/user.log")
# It says why its window cannot open, and ends once the dialog is closed.
expect_failure_dialog 101 "$work/user/zyne-zazevi.exe" "WebView2Loader.dll"
[ ! -e "$work/user.log" ] || fail "the user's program loaded the unsigned WebView2Loader.dll"

export ZYNE_WEBVIEW2_LOG=$(windows_path "$work/tested.log")
expect_no_runtime_dialog "$work/tested/zyne-zazevi.exe"
grep -q GetAvailableCoreWebView2BrowserVersionString "$work/tested.log" ||
  fail "the test build did not load the recording runtime"
echo "PASS: the unsigned loader is refused by the user's program, loaded by the test build"
