#!/usr/bin/env bash
# The installer under Wine: a silent install puts the program, its loader and a Start-menu
# shortcut in place; the installed program starts (as far as the no-runtime dialog); a silent
# uninstall removes all it installed and leaves the user's applied.json alone.
#   installer_e2e.sh WINE_RUN PREFIX POWERSHELL PROBE INSTALLER
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 installer=$5
source "$(dirname "$0")/wine_gui.sh"

restart_server
install_dir="$prefix/drive_c/Program Files/ZYNE Zazevi"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZYNE Zazevi.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.zynetweaks.app'
wine_program "$installer" /S >/dev/null 2>&1 </dev/null || fail "silent install exited $?"
for file in zyne-zazevi.exe zyne-headless.exe WebView2Loader.dll uninstall.exe; do
  [ -f "$install_dir/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[[ "$(wine_output reg query "$uninstall_key" /v DisplayVersion)" == *0.1.4* ]] ||
  fail "no uninstall entry"

expect_no_runtime_dialog 'C:\Program Files\ZYNE Zazevi\zyne-zazevi.exe'

# The user's record of applied tweaks, as the program keeps it.
roaming=$(ls -d "$prefix"/drive_c/users/*/AppData/Roaming | grep -v '/Public/' | head -1)
mkdir -p "$roaming/ZYNE Zazevi"
printf '{"nagle_off":true}' >"$roaming/ZYNE Zazevi/applied.json"

# The uninstaller copies itself away and returns at once; the copy does the work.
wine_program 'C:\Program Files\ZYNE Zazevi\uninstall.exe' /S >/dev/null 2>&1 </dev/null ||
  fail "silent uninstall exited $?"
for _ in $(seq 100); do
  [ -e "$install_dir" ] || break
  sleep 0.2
done
[ ! -e "$install_dir" ] || fail "left behind: $(ls "$install_dir")"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
if wine_output reg query "$uninstall_key" >/dev/null; then
  fail "the uninstall entry is still there"
fi
[ "$(cat "$roaming/ZYNE Zazevi/applied.json")" = '{"nagle_off":true}' ] ||
  fail "applied.json was touched"
echo "PASS: installed, started, uninstalled; applied.json kept"
