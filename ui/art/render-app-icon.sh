#!/bin/sh
# Packs public/logo.png into the Windows program's application icon (16 to 256 pixels in one
# .ico). Run once after rendering the logo again; the icon is committed so that building the
# program needs no image tools.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
convert "$here/../public/logo.png" -background none \
  -define icon:auto-resize=256,64,48,40,32,24,20,16 \
  "$here/../../src/host/shell/webview2/zyne-zazevi.ico"
