#!/usr/bin/env bash
# The DLLs that Windows programs import, checked against the ones Windows never searches for in
# the program's own folder. Any other imported DLL would be looked for beside the program first,
# where a planted one would run with the program's (administrator) rights.
#   import_tables.sh OBJDUMP CONTROL_PROGRAM PROGRAM...
# CONTROL_PROGRAM imports pdh.dll and dwmapi.dll: the check must refuse it, or it proves nothing.
set -euo pipefail
objdump=$1 control=$2
shift 2

# Windows 10 and 11's HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs (the values
# that every edition has; the wow64 and ARM emulation entries do not concern a 64-bit program),
# plus ntdll.dll, which the kernel maps into every process before any search. A KnownDLL is always
# taken from its section in the system folder, whatever lies beside the program.
known_dlls=(
  advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 msctf
  msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32
  wldap32 ws2_32 ntdll
)

imports() {
  "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r' | tr '[:upper:]' '[:lower:]'
}

# Prints each import of PROGRAM that Windows would search for beside it.
searched_imports() {
  local dll name
  for dll in $(imports "$1"); do
    name=${dll%.dll}
    case " ${known_dlls[*]} " in *" $name "*) continue ;; esac
    case "$dll" in
      api-ms-win-*) continue ;;  # API sets: resolved by the loader, never a file
      comctl32.dll) continue ;;  # version 6, from the side-by-side assembly the manifest names
    esac
    echo "$dll"
  done
}

failed=0
for program in "$@"; do
  [ -n "$(imports "$program")" ] || { echo "FAILED: no import table read from $program"; exit 1; }
  bad=$(searched_imports "$program")
  if [ -n "$bad" ]; then
    echo "FAILED: $(basename "$program") imports DLLs that are no KnownDLLs:" $bad
    failed=1
  else
    echo "ok: $(basename "$program") imports only:" $(imports "$program")
  fi
done

control_bad=$(searched_imports "$control")
case "$control_bad" in
  *pdh.dll*dwmapi.dll* | *dwmapi.dll*pdh.dll*) ;;
  *) echo "FAILED: the check let the control's imports through ($control_bad)"; failed=1 ;;
esac
exit "$failed"
