#!/usr/bin/env bash
# Runs one Windows program under Wine, as ctest's emulator:
#   wine_run.sh PREFIX POWERSHELL PROGRAM [ARGUMENTS...]
# PREFIX is made on first use (under a lock, since tests start in parallel). POWERSHELL is copied
# to PowerShell's place in the prefix's system folder, or "none" to have no PowerShell there
# (Wine's own stub would print nothing and succeed at every script).
set -euo pipefail
prefix=$(realpath -m "$1")  # Wine wants an absolute path
powershell=$2
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

system_folder=$prefix/drive_c/windows/system32
powershell_exe=$system_folder/WindowsPowerShell/v1.0/powershell.exe

# Wine's background processes inherit the output of whoever starts them and keep it open: started
# from a test, they would hold ctest's pipe for seconds. So when no server runs for the prefix, the
# server and a first program start here with their output sent nowhere, before the test's program;
# the server then stays a minute after its last program, for the next test.
# They must not inherit the prefix's lock either (descriptor 9 below): a server that outlives this
# script would hold it, and the next program for the same prefix would wait for it forever.
quietly() { "$@" >/dev/null 2>&1 </dev/null 9>&-; }

mkdir -p "$(dirname "$prefix")"
{
  flock 9
  if [ ! -f "$prefix/.zyne-ready" ]; then
    rm -rf "$prefix"
    quietly "$wine" wineboot -i || true  # complains about the 32-bit part that is not installed
    quietly "$wineserver" -w
    touch "$prefix/.zyne-ready"
  fi
  if [ "$powershell" = none ]; then
    rm -f "$powershell_exe"
  elif ! cmp -s "$powershell" "$powershell_exe"; then
    mkdir -p "$(dirname "$powershell_exe")"
    cp "$powershell" "$powershell_exe.new"
    mv -f "$powershell_exe.new" "$powershell_exe"
  fi
  # A running server has a socket in a folder named by the prefix's device and inode numbers.
  server=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
  if ! compgen -G "/tmp/wine-*/$server/socket" >/dev/null &&
    ! compgen -G "/tmp/.wine-$(id -u)/$server/socket" >/dev/null; then
    quietly "$wineserver" -p60
    quietly "$wine" cmd.exe /c exit
  fi
} 9>"$prefix.lock"

exec "$wine" "$@"
