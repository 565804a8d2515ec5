#!/usr/bin/env bash
# The recording runtime reports every broken rule: misuse_probe.exe breaks each once.
#   misuse_e2e.sh WINE_RUN PREFIX PROBE RUNTIME_DLL WORK_DIR
set -euo pipefail
wine_run=$1 prefix=$2 probe=$3 runtime=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
ZYNE_WEBVIEW2_LOG="Z:${work//\//\\}\\misuse.log" "$wine_run" "$prefix" none "$probe" \
  "Z:${runtime//\//\\}" >"$work/out" 2>&1 </dev/null
cat "$work/out"
failed=0
expect() {
  grep -qF -- "$1" "$2" || { echo "FAIL: no $1 in $2"; failed=1; }
}
expect "handler ran inside the call: no" "$work/out"
expect '"fault":"call from another thread: ICoreWebView2Environment::AddRef"' "$work/misuse.log"
expect '"fault":"call after the last release: ICoreWebView2Environment::CreateWebResourceResponse"' "$work/misuse.log"
expect '"fault":"still referenced at exit: ICoreWebView2Controller (1 references)"' "$work/misuse.log"
expect '"event":"unloaded"' "$work/misuse.log"
[ "$failed" -eq 0 ] && echo "PASS: the recording runtime reports each broken rule"
exit "$failed"
