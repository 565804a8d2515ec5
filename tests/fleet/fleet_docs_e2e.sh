#!/usr/bin/env bash
# Runs the PowerShell scripts of docs/fleet.md as they stand, with PowerShell 7 (whose language
# and cmdlets here are those of Windows PowerShell 5.1), against the real zyne-headless and the
# simulated PC: Intune's detection and remediation, then Configuration Manager's discovery and
# remediation. "C:\Program Files" is a folder of the test, holding zyne-headless; the share
# \\fs01\deploy is another.
#   fleet_docs_e2e.sh BIN_DIR PWSH FLEET_DOC WORK_DIR
set -euo pipefail
bin=$1 pwsh=$2 doc=$3 work=$4

rm -rf "$work"
mkdir -p "$work/Program Files/ZYNE Zazevi" "$work/share" "$work/local"
ln -s "$bin/zyne-headless" "$work/Program Files/ZYNE Zazevi/zyne-headless.exe"
export PATH="$bin:$PATH" WINSIM_ROOT=$work/pc XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export ProgramFiles="$work/Program Files" LOCALAPPDATA=$work/local
unset ZYNE_AS_LOCAL_SYSTEM

# The ```powershell blocks of the page, in order, one file each.
python3 "$(dirname "$0")/doc_blocks.py" "$doc" powershell ps1 "$work" "$work/share" 4

source "$(dirname "$0")/../checks.sh"
# Runs one script as Intune or Configuration Manager would: prints its exit code; its standard
# output goes to $work/out, its standard error to $work/err.
run() {
  local code=0
  "$pwsh" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File "$work/$1" \
    >"$work/out" 2>"$work/err" </dev/null || code=$?
  echo "$code"
}
one_short_line() {
  [ "$(wc -l <"$work/out")" -eq 1 ] && [ "$(wc -c <"$work/out")" -le 2048 ] ||
    fail "$1 printed more than one short line: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "$1 wrote to standard error: $(cat "$work/err")"
}

# Intune: the detection finds the lab profile not as wanted, the remediation puts it right.
[ "$(run block1.ps1)" -eq 1 ] || fail "the detection script did not exit 1 on a fresh PC: $(cat "$work/out" "$work/err")"
one_short_line "the detection script"
grep -q '^Not compliant: .*not as wanted: nagle_off power_ultimate$' "$work/out" ||
  fail "the detection script printed: $(cat "$work/out")"
[ -f "$ProgramFiles/ZYNE Zazevi/profiles/lab.zyne.json" ] || fail "no profile under Program Files"
[ "$(run block2.ps1)" -eq 0 ] || fail "the remediation script failed: $(cat "$work/out" "$work/err")"
one_short_line "the remediation script"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); sys.exit(0 if r["compliant"] and sorted(r["changed"]) == ["nagle_off", "power_ultimate"] else 1)' \
  "$ProgramFiles/ZYNE Zazevi/reports/last-apply.json" || fail "the remediation's report file is not as expected"
[ "$(run block1.ps1)" -eq 0 ] || fail "the detection after the remediation did not exit 0"

# Configuration Manager: the discovery answers 1 for a profile from the share, then 0.
printf '{"format": 1, "name": "Office", "apply": ["game_mode"]}' >"$work/share/lab.zyne.json"
[ "$(run block3.ps1)" -eq 0 ] || fail "the discovery script failed"
[ "$(tr -d '\r' <"$work/out")" = 1 ] || fail "the discovery answered $(cat "$work/out"), not 1"
[ "$(run block4.ps1)" -eq 0 ] || fail "the remediation script exited non-zero"
[ "$(run block3.ps1)" -eq 0 ] && [ "$(tr -d '\r' <"$work/out")" = 0 ] ||
  fail "the discovery after the remediation answered $(cat "$work/out"), not 0"

[ "$failed" -eq 0 ] && echo "PASS: the PowerShell scripts of docs/fleet.md"
exit "$failed"
