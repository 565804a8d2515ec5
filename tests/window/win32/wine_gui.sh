# Shared by the Windows window tests, sourced after setting:
#   wine_run  the emulator wrapper (cmake/wine_run.sh)
#   prefix    the Wine prefix the test owns
#   powershell  the powershell.exe to put in the prefix
#   probe     dialog_probe.exe

export WINEPREFIX=$prefix WINEDEBUG=-all
# Output of Windows programs goes to files, never to a pipe: a Wine service that a program starts
# inherits its output and would hold a pipe open long after the program has ended.
outputs=$(mktemp -d)
wineserver_bin=/usr/lib/wine/wineserver64
[ -x "$wineserver_bin" ] || wineserver_bin=$(command -v wineserver)
# The prefix's server and services end with the test, as its display does.
trap '"$wineserver_bin" -k >/dev/null 2>&1; rm -rf "$outputs"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A server left running by an earlier test belongs to another (or no) display and could not open
# windows on this one.
restart_server() {
  if [ -d "$prefix" ]; then
    "$wineserver_bin" -k >/dev/null 2>&1 || true
    "$wineserver_bin" -w >/dev/null 2>&1 || true
  fi
}

wine_program() {
  "$wine_run" "$prefix" "$powershell" "$@"
}

# Runs a console program and prints what it wrote (line ends as on Linux).
wine_output() {
  local status=0
  wine_program "$@" >"$outputs/out" 2>/dev/null </dev/null || status=$?
  tr -d '\r' <"$outputs/out"
  return "$status"
}

# stage_on_recording_runtime WORK: zyne-zazevi.exe (the file $program) in WORK with the recording
# WebView2 runtime ($double) beside it, playing the scenario given on standard input, its runtime
# logging to WORK/runtime.log.
stage_on_recording_runtime() {
  local work=$1
  mkdir -p "$work"
  cp "$program" "$work/zyne-zazevi.exe"
  cp "$double" "$work/WebView2Loader.dll"
  cat >"$work/scenario.jsonl"
  export ZYNE_WEBVIEW2_SCENARIO="Z:${work//\//\\}\\scenario.jsonl"
  export ZYNE_WEBVIEW2_LOG="Z:${work//\//\\}\\runtime.log"
}

# expect_failure_dialog CODE PROGRAM TEXT...: starts PROGRAM (a Windows path or a file), expects
# a dialog titled Error that shows every TEXT, presses its button and expects exit code CODE.
expect_failure_dialog() {
  local code=$1 program=$2 pid rc texts
  shift 2
  wine_program "$program" >/dev/null 2>&1 </dev/null &
  pid=$!
  texts=$(wine_output "$probe" 150) || {
    kill "$pid" 2>/dev/null || true
    fail "no dialog titled Error appeared for $program: $texts"
  }
  echo "$texts"
  for expected in "$@"; do
    grep -qF -- "$expected" <<<"$texts" || fail "the dialog lacks: $expected"
  done
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq "$code" ] || fail "exit code $rc after the dialog, expected $code"
}

# Starts PROGRAM, expects the no-runtime dialog with its texts, presses its button and expects
# exit code 101.
expect_no_runtime_dialog() {
  expect_failure_dialog 101 "$1" \
    "Could not find the WebView2 Runtime." \
    "You may have it installed on another user account, but it is not available for this one." \
    "https://developer.microsoft.com/microsoft-edge/webview2/"
}
