#!/bin/sh
# Rasterises logo.svg into public/logo.png (256 × 256, transparent). Run once after editing the
# SVG; the PNG is committed so building the page needs neither tool.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '<html><body style="margin:0;background:transparent"><img src="file://%s/logo.svg" width="512" height="512" style="display:block"></body></html>' "$here" > "$tmp/logo.html"
chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --user-data-dir="$tmp/profile" --default-background-color=00000000 \
  --hide-scrollbars --window-size=512,512 --screenshot="$tmp/logo.png" "file://$tmp/logo.html" 2>/dev/null
convert "$tmp/logo.png" -resize 256x256 "$here/../public/logo.png"
