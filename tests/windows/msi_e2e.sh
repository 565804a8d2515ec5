#!/usr/bin/env bash
# The MSI under Wine, as Group Policy or Intune would run it: a silent per-machine install, the
# installed zyne-headless.exe checking a profile, a major upgrade to a later version, and a silent
# uninstall that removes the files and the shortcut but keeps the user's applied.json.
#   msi_e2e.sh WINE_RUN PREFIX STANDIN_EXE MSI WORK_DIR PACKAGE_WORK_DIR
# The later version is built here with wixl from the same source and staged files, which the
# build keeps in PACKAGE_WORK_DIR.
set -euo pipefail
wine_run=$1 prefix=$2 standin=$3 msi=$4 work=$5 package_work=$6

source "$(dirname "$0")/../checks.sh"

rm -rf "$work"
mkdir -p "$work"
wine() { "$wine_run" "$prefix" "$standin" "$@"; }
msiexec() {
  local code=0
  wine msiexec "$1" "$(windows_path "$2")" /qn || code=$?
  [ "$code" -eq 0 ] || fail "msiexec $1 $(basename "$2") exited with $code"
}

program_dir="$prefix/drive_c/Program Files/ZYNE Zazevi"
shortcuts() { find "$prefix/drive_c" -name 'ZYNE Zazevi.lnk' 2>/dev/null | wc -l; }
# The Add/Remove Programs entries of the product, as "name|version|icon" lines. For an MSI the
# icon is the product's registered ProductIcon (ARPPRODUCTICON), a file the installer keeps.
arp_entries() {
  local icon=""
  local product_icon
  product_icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null |
    tr -d '\r' | awk '$1 == "ProductIcon" { print $3 }' | grep 'ZyneIcon.ico$' | head -1 || true)
  if [ -n "$product_icon" ]; then
    product_icon="${product_icon#C:\\}"
    [ -s "$prefix/drive_c/${product_icon//\\//}" ] && icon=icon
  fi
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk -v icon="$icon" '
      /^HKEY/ { if (name != "") print name "|" version "|" icon; name = version = "" }
      $1 == "DisplayName" { $1 = $2 = ""; sub(/^ +/, ""); name = $0 }
      $1 == "DisplayVersion" { version = $3 }
      END { if (name != "") print name "|" version "|" icon }' | grep '^ZYNE Zazevi|' || true
}

# A clean start: nothing of an earlier run installed.
for old in "$msi" "$work/later.msi"; do
  [ -f "$old" ] && wine msiexec /x "$(windows_path "$old")" /qn >/dev/null 2>&1 || true
done

# The user's record, which no uninstall may touch.
roaming=$(wine cmd.exe /c 'echo %APPDATA%' | tr -d '\r')
store="$prefix/drive_c/${roaming#C:\\}"
store="${store//\\//}/ZYNE Zazevi"
mkdir -p "$store"
printf '{\n  "game_mode": true\n}' >"$store/applied.json"

msiexec /i "$msi"
for file in zyne-zazevi.exe zyne-headless.exe WebView2Loader.dll; do
  [ -f "$program_dir/$file" ] || fail "$file was not installed into Program Files\\ZYNE Zazevi"
done
[ "$(shortcuts)" -eq 1 ] || fail "the Start-menu shortcut was not made"
[ "$(arp_entries)" = "ZYNE Zazevi|0.1.4|icon" ] ||
  fail "Add/Remove Programs shows '$(arp_entries)', not the product with its version and icon"

# The installed command line checks a profile against the simulated PC.
printf '{"format": 1, "name": "Lab", "apply": ["nagle_off"]}' >"$work/lab.zyne.json"
code=0
WINSIM_ROOT="$(windows_path "$work/pc")" wine "$program_dir/zyne-headless.exe" check \
  "$(windows_path "$work/lab.zyne.json")" >"$work/check.out" 2>"$work/check.err" || code=$?
[ "$code" -eq 1 ] || fail "the installed zyne-headless.exe check exited with $code: $(cat "$work/check.err")"
grep -q '^{"compliant":false,"tweaks":\[{"id":"nagle_off","wanted":"applied","found":"not_applied"}\]}' \
  "$work/check.out" || fail "check printed: $(cat "$work/check.out")"

msiexec /x "$msi"
[ -e "$program_dir" ] && fail "the uninstall left $(ls "$program_dir")"
[ "$(shortcuts)" -eq 0 ] || fail "the uninstall left the shortcut"
[ -z "$(arp_entries)" ] || fail "the uninstall left the Add/Remove Programs entry"
[ "$(cat "$store/applied.json")" = $'{\n  "game_mode": true\n}' ] ||
  fail "the uninstall touched the user's applied.json"

# A later version replaces this one: one product, the later version, still installed.
(cd "$package_work" && wixl -a x64 -D Version=0.1.5 -D ProductCode="$(cat /proc/sys/kernel/random/uuid)" \
  -D "Stage=ZYNE Zazevi" -D Icon=zyne-zazevi.ico -o "$work/later.msi" zyne-zazevi.wxs 2>/dev/null)
msiexec /i "$msi"
msiexec /i "$work/later.msi"
[ "$(arp_entries)" = "ZYNE Zazevi|0.1.5|icon" ] ||
  fail "after the upgrade Add/Remove Programs shows '$(arp_entries)'"
[ -f "$program_dir/zyne-headless.exe" ] || fail "the upgrade lost the program"
[ "$(shortcuts)" -eq 1 ] || fail "the upgrade left $(shortcuts) shortcuts"
msiexec /x "$work/later.msi"
[ -e "$program_dir" ] && fail "the uninstall of the upgrade left files"

exit $failed
