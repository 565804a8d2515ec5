#!/usr/bin/env bash
# zyne-zazevi.exe, started elevated on a PC without the WebView2 runtime (as under Wine), shows the
# error dialog and ends with exit code 101 once its button is pressed.
#   no_runtime_e2e.sh WINE_RUN PREFIX POWERSHELL PROBE PROGRAM
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 program=$5
source "$(dirname "$0")/wine_gui.sh"

restart_server
expect_no_runtime_dialog "$program"
echo "PASS: no-runtime dialog, exit code 101"
