#!/usr/bin/env bash
# The real window's frame under Wine, on the recording WebView2 runtime, at 96, 144 and 192 DPI: a
# probe in another process sends WM_NCHITTEST to it at its top edge, top corners, the page's
# title bar, its maximise button (where the page said they are) and the page.
#   frame_hit_test_e2e.sh WINE_RUN PREFIX POWERSHELL WINDOW_PROBE PROGRAM DOUBLE
set -euo pipefail
wine_run=$1 prefix=$2 powershell=$3 probe=$4 program=$5 double=$6
source "$(dirname "$0")/wine_gui.sh"

work=$outputs/work
# The page reports its title bar (40 CSS pixels high), its buttons' part and its maximise button,
# as the injected script does (a string message); then it waits while the probe asks.
stage_on_recording_runtime "$work" <<'LINES'
{"do":"message","text":"{\"t\":\"@TOKEN@\",\"d\":\"@DOC@\",\"id\":1,\"kind\":\"frame\",\"caption\":[0,0,1180,40],\"no_drag\":[[1056,6,1168,34]],\"maximize\":[1096,6,1132,34]}"}
{"do":"wait","for":"no-such-line","count":1}
LINES

# HTCLIENT 1, HTCAPTION 2, HTMAXBUTTON 9, HTTOP 12, HTTOPLEFT 13, HTTOPRIGHT 14.
expect_hit() {
  local name=$1 x=$2 y=$3 expected=$4 got
  got=$(wine_output "$probe" hittest "$x" "$y")
  echo "  $name ($x,$y): $got"
  [ "$got" = "$expected" ] || fail "at $dpi DPI, $name answered $got, expected $expected"
}

for dpi in 96 144 192; do
  wine_program reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
  restart_server
  wine_program "$work/zyne-zazevi.exe" >/dev/null 2>&1 </dev/null &
  pid=$!
  css() { echo $(($1 * dpi / 96)); }
  # Up once the page's regions have arrived: the maximise button answers as one.
  for _ in $(seq 1 300); do
    [ "$(wine_output "$probe" hittest "$(css 1114)" "$(css 20)" 2>/dev/null)" = 9 ] && break
    sleep 0.2
  done
  read -r width _ <<<"$(wine_output "$probe" client)"
  echo "at $dpi DPI (page $width pixels wide):"
  expect_hit "top edge" $((width / 2)) 1 12
  expect_hit "top-left corner" -1 1 13
  expect_hit "top-right corner" "$width" 1 14
  expect_hit "caption" "$(css 300)" "$(css 20)" 2
  expect_hit "maximise button" "$(css 1114)" "$(css 20)" 9
  expect_hit "minimise button" "$(css 1076)" "$(css 20)" 1
  expect_hit "page" "$(css 600)" "$(css 400)" 1
  wine_output "$probe" close >/dev/null
  wait "$pid" || true
done
wine_program reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
echo "PASS: the frame answers its parts at 96, 144 and 192 DPI"
