#!/usr/bin/env bash
# The setup program and the MSI are one product under Wine: whichever is installed, the other
# refuses to install over it with a message naming it, there is one entry in Add/Remove Programs,
# and the installed program runs. Both install only into Program Files\ZYNE Zazevi: the setup
# program refuses a /D= elsewhere, and the MSI has no folder property that msiexec can set.
# The installed programs and the uninstaller the setup program wrote must carry signatures that
# verify up to CA_CERTIFICATE.
#   one_product_e2e.sh WINE_RUN PREFIX INSTALLER MSI WORK_DIR CA_CERTIFICATE
set -euo pipefail
wine_run=$1 prefix=$2 installer=$3 msi=$4 work=$5 ca=$6

source "$(dirname "$0")/../checks.sh"

rm -rf "$work"
mkdir -p "$work"
wine() { "$wine_run" "$prefix" none "$@" </dev/null; }
program_dir="$prefix/drive_c/Program Files/ZYNE Zazevi"

# Add/Remove Programs: the names of the entries that are ours, one a line.
entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '$1 == "DisplayName" { $1 = $2 = ""; sub(/^ +/, ""); print }' |
    grep -c '^ZYNE Zazevi$' || true
}
setup() { # runs the setup program silently; prints its exit code
  local code=0
  wine "$(windows_path "$installer")" /S "$@" >/dev/null 2>&1 || code=$?
  echo "$code"
}
uninstall_setup() {
  wine 'C:\Program Files\ZYNE Zazevi\uninstall.exe' /S >/dev/null 2>&1 || true
  for _ in $(seq 100); do
    [ -e "$program_dir/uninstall.exe" ] || break
    sleep 0.2
  done
}
msi() { # msiexec with a log; prints its exit code
  local code=0
  wine msiexec "$@" /qn /l*v "$(windows_path "$work/msi.log")" >/dev/null 2>&1 || code=$?
  echo "$code"
}
runs() {
  local version
  version=$(wine "C:\\Program Files\\ZYNE Zazevi\\zyne-headless.exe" --version 2>/dev/null | tr -d '\r')
  [[ "$version" == "zyne-headless "* ]] || fail "$1: the installed zyne-headless.exe did not run"
}

# A clean start.
[ -e "$program_dir/uninstall.exe" ] && uninstall_setup
msi /x "$(windows_path "$msi")" >/dev/null

# The setup program first: the MSI refuses, naming it.
[ "$(setup)" -eq 0 ] || fail "the setup program did not install"
runs "setup"
for file in uninstall.exe zyne-zazevi.exe zyne-headless.exe; do
  osslsigncode verify -CAfile "$ca" -in "$program_dir/$file" >"$work/verify.log" 2>&1 ||
    fail "the installed $file is not signed: $(tail -2 "$work/verify.log")"
done
code=$(msi /i "$(windows_path "$msi")")
[ "$code" -ne 0 ] || fail "the MSI installed over the setup program's installation"
# Windows shows the launch condition's message (and writes it to the log); Wine's msiexec only
# refuses, so the message is read from the package itself.
msiinfo export "$msi" LaunchCondition | grep -q 'already installed by its setup program' ||
  fail "the MSI's refusal does not name the setup program"
[ "$(entries)" -eq 1 ] || fail "setup, then the MSI: $(entries) entries in Add/Remove Programs"
[ -f "$program_dir/uninstall.exe" ] || fail "the refused MSI touched the setup program's files"
runs "setup, MSI refused"
uninstall_setup
[ ! -e "$program_dir" ] || fail "the setup program's uninstaller left $(ls "$program_dir")"

# The MSI first: the setup program refuses with exit code 2.
[ "$(msi /i "$(windows_path "$msi")")" -eq 0 ] || fail "the MSI did not install"
code=$(setup)
[ "$code" -eq 2 ] || fail "the setup program over the MSI exited with $code, not 2"
[ ! -e "$program_dir/uninstall.exe" ] || fail "the setup program installed over the MSI"
[ "$(entries)" -eq 1 ] || fail "MSI, then setup: $(entries) entries in Add/Remove Programs"
runs "MSI, setup refused"

# The MSI's folder cannot be moved from the command line.
msi /x "$(windows_path "$msi")" >/dev/null
[ "$(msi /i "$(windows_path "$msi")" INSTALLDIR='C:\Elsewhere' PROGRAMFOLDER='C:\Elsewhere' \
  ProgramFiles64Folder='C:\Elsewhere\')" -eq 0 ] ||
  fail "the MSI with a folder on the command line did not install"
[ -f "$program_dir/zyne-headless.exe" ] || fail "the MSI did not install into Program Files"
[ ! -e "$prefix/drive_c/Elsewhere" ] || fail "the MSI installed into C:\\Elsewhere"
msi /x "$(windows_path "$msi")" >/dev/null
[ ! -e "$program_dir" ] || fail "the MSI's uninstall left files"

# Nor can the setup program's.
code=$(setup '/D=C:\Elsewhere')
[ "$code" -eq 2 ] || fail "the setup program with /D=C:\\Elsewhere exited with $code, not 2"
[ ! -e "$prefix/drive_c/Elsewhere" ] || fail "the setup program installed into C:\\Elsewhere"
[ "$(entries)" -eq 0 ] || fail "a refused install left an entry in Add/Remove Programs"

[ "$failed" -eq 0 ] && echo "PASS: one product, one entry, only in Program Files"
exit "$failed"
