#!/usr/bin/env bash
# Runs the Windows commands of docs/fleet.md under Wine, as they stand: the MSI's install line,
# the Group Policy startup script (cmd.exe) against the simulated PC, twice (the second time
# without the share, as at a start before the network is up), then the MSI's removal line. The
# share \\fs01\deploy is a folder of the test.
#   fleet_docs_e2e.sh WINE_RUN PREFIX STANDIN_EXE PACKAGE_DIR FLEET_DOC WORK_DIR
set -euo pipefail
wine_run=$1 prefix=$2 standin=$3 package=$4 doc=$5 work=$6

source "$(dirname "$0")/../checks.sh"

rm -rf "$work"
mkdir -p "$work/share"
export WINSIM_ROOT
WINSIM_ROOT=$(windows_path "$work/pc")
wine() { "$wine_run" "$prefix" "$standin" "$@" </dev/null; }
program="$prefix/drive_c/Program Files/ZYNE Zazevi"

# The ```bat blocks of the page, in order, one file each, with CR LF as cmd.exe files have.
python3 "$(dirname "$0")/../fleet/doc_blocks.py" "$doc" bat cmd "$work" \
  "$(windows_path "$work/share")" 2 --crlf

# msiexec's lines, one at a time, from the package's folder as the page has them.
msi_line() {
  local code=0
  (cd "$package" && eval "wine $(sed -n "${1}p" "$work/block1.cmd" | tr -d '\r')") >/dev/null 2>&1 || code=$?
  echo "$code"
}
startup_script() {
  local code=0
  wine cmd.exe /c "$(windows_path "$work/block2.cmd")" >"$work/out" 2>&1 || code=$?
  echo "$code"
}

[ "$(msi_line 1)" -eq 0 ] || fail "the MSI's install line failed"
[ -f "$program/zyne-headless.exe" ] || fail "the MSI did not install zyne-headless.exe"

printf '{"format": 1, "name": "Lab PCs", "apply": ["nagle_off"]}' >"$work/share/lab.zyne.json"
[ "$(startup_script)" -eq 0 ] || fail "the startup script failed: $(cat "$work/out")"
[ -f "$program/profiles/lab.zyne.json" ] || fail "the startup script kept no copy of the profile"
summary=$(tr -d '\r' <"$program/reports/last-apply.txt")
[[ "$summary" == "1 changed, 0 failed, 0 skipped; restore point not_asked; as wanted" ]] ||
  fail "last-apply.txt holds: $summary"
grep -q '"changed":\["nagle_off"\]' "$program/reports/last-apply.json" ||
  fail "last-apply.json holds: $(cat "$program/reports/last-apply.json")"

# A start before the network: the share cannot be read, the kept copy is applied.
rm "$work/share/lab.zyne.json"
[ "$(startup_script)" -eq 0 ] || fail "the startup script without the share failed: $(cat "$work/out")"
summary=$(tr -d '\r' <"$program/reports/last-apply.txt")
[[ "$summary" == "0 changed, 0 failed, 0 skipped; restore point not_asked; as wanted" ]] ||
  fail "without the share, last-apply.txt holds: $summary"

[ "$(msi_line 2)" -eq 0 ] || fail "the MSI's removal line failed"
[ ! -e "$program/zyne-headless.exe" ] || fail "the MSI's removal left the program"

[ "$failed" -eq 0 ] && echo "PASS: the Windows commands of docs/fleet.md"
exit "$failed"
