#!/usr/bin/env bash
# One copy per session, under Wine on the recording WebView2 runtime: a second start while the
# window is up (minimised) restores that window, brings it to the front and ends with 0; there is
# still one window.
#   single_instance_e2e.sh WINE_RUN PREFIX POWERSHELL WINDOW_PROBE PROGRAM DOUBLE
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 program=$5 double=$6
source "$(dirname "$0")/wine_gui.sh"

restart_server
work=$outputs/work
# The page does nothing and the window stays up until it is closed.
stage_on_recording_runtime "$work" <<<'{"do":"wait","for":"no-such-line","count":1}'

wine_program "$work/zyne-zazevi.exe" >/dev/null 2>&1 </dev/null &
first=$!
for _ in $(seq 1 300); do
  [ "$(wine_output "$probe" count)" = 1 ] && break
  sleep 0.2
done
[ "$(wine_output "$probe" count)" = 1 ] || fail "the first window did not come up"
wine_output "$probe" minimize >/dev/null
# Without a window manager Wine keeps a minimised window in the foreground: only its restoring
# shows here that the first copy was asked to come forward.
wine_output "$probe" state | grep -q "iconic=1" ||
  fail "the window did not minimise: $(wine_output "$probe" state)"

rc=0
timeout 60 "$wine_run" "$prefix" "$powershell" "$work/zyne-zazevi.exe" >/dev/null 2>&1 </dev/null ||
  rc=$?
[ "$rc" -eq 0 ] || fail "the second start ended with $rc, expected 0"
state=$(wine_output "$probe" state)
echo "after the second start: $state, windows: $(wine_output "$probe" count)"
[ "$state" = "foreground=1 iconic=0" ] || fail "the first window was not brought forward: $state"
[ "$(wine_output "$probe" count)" = 1 ] || fail "more than one window"

wine_output "$probe" close >/dev/null
rc=0
wait "$first" || rc=$?
[ "$rc" -eq 0 ] || fail "the first copy ended with $rc after closing"
echo "PASS: the second start brought the first window forward and ended with 0"
