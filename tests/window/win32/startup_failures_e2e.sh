#!/usr/bin/env bash
# zyne-zazevi.exe under Wine ending before its window is up: each way shows its dialog with what
# happened, the reason and what to do, and ends with its exit code once the button is pressed.
#   startup_failures_e2e.sh WINE_RUN PREFIX POWERSHELL PROBE PROGRAM
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 program=$5
source "$(dirname "$0")/wine_gui.sh"

# expect_failure CODE POWERSHELL PROGRAM TEXT...: the dialog shows every TEXT; then exit CODE.
expect_failure() {
  # Every Wine run puts this PowerShell in place, the probe's too.
  local code=$1 powershell=$2 path=$3
  shift 3
  expect_failure_dialog "$code" "$path" "$@"
}

restart_server
work=$outputs/work
mkdir -p "$work/plain" "$work/Temp/Temp1_zyne-zazevi-0.1.4.zip"
cp "$program" "$work/plain/zyne-zazevi.exe"
cp "$program" "$work/Temp/Temp1_zyne-zazevi-0.1.4.zip/zyne-zazevi.exe"

echo "--- no WebView2Loader.dll beside the program"
expect_failure 101 "$powershell" "$work/plain/zyne-zazevi.exe" \
  "ZYNE Zazevi cannot open its window: WebView2Loader.dll is missing beside the program." \
  "(error 2)" "Put WebView2Loader.dll back beside zyne-zazevi.exe"

echo "--- started from inside a zip (Explorer's temporary folder)"
expect_failure 101 "$powershell" "$work/Temp/Temp1_zyne-zazevi-0.1.4.zip/zyne-zazevi.exe" \
  "WebView2Loader.dll is missing beside the program." "Extract the zip first"

echo "--- no PowerShell on the PC"
expect_failure 0 none "$program" \
  "ZYNE Zazevi cannot start: Windows PowerShell did not start." \
  "Windows said: program not found." "Windows PowerShell (powershell.exe) is missing from this PC"
echo "PASS: every start-up failure says what happened and what to do"
