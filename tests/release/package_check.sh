#!/usr/bin/env bash
# The package as it is published: small, summed, described and signed.
#   package_check.sh PACKAGE_DIR STAGE_DIR CA_CERTIFICATE OBJDUMP OBJCOPY UI_DIR
# - the zip, the installer and the MSI are each at most 10 MB;
# - SHA256SUMS names every file of the package and each sum matches;
# - the bill of materials is valid CycloneDX and names the page's packages and the native parts;
# - every program (staged, and as the zip holds it), the installer and the MSI carry a signature
#   that osslsigncode verifies up to CA_CERTIFICATE;
# - the programs carry no debug information, only a debug link to their file in the symbols
#   archive, whose checksum matches.
set -euo pipefail
package=$1 stage=$2 ca=$3 objdump=$4 objcopy=$5 ui=$6
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../checks.sh"
only() {  # the one file of the package matching a pattern
  local found=("$package"/$1)
  [ "${#found[@]}" -eq 1 ] && [ -f "${found[0]}" ] || { echo "FAILED: no single $1" >&2; exit 1; }
  echo "${found[0]}"
}
zip=$(only '*-windows-x64.zip') installer=$(only '*-setup.exe') msi=$(only '*-x64.msi')
symbols=$(only '*-symbols.zip') sbom=$(only '*-sbom.cdx.json')

budget=$((10 * 1000 * 1000))
for file in "$zip" "$installer" "$msi"; do
  size=$(stat -c %s "$file")
  if [ "$size" -gt "$budget" ]; then
    fail "$(basename "$file") is $size bytes, over the budget of $budget"
  else
    echo "ok: $(basename "$file") is $size bytes"
  fi
done

listed=$(awk '{ print $2 }' "$package/SHA256SUMS" | sort)
present=$(cd "$package" && ls | grep -vx SHA256SUMS | sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS lists [$listed], the package holds [$present]"
(cd "$package" && sha256sum --quiet -c SHA256SUMS) || fail "a sum in SHA256SUMS does not match"

node "$here/validate_sbom.mjs" "$ui" "$sbom" react react-dom zustand Microsoft.Web.WebView2 \
  nlohmann-json "libstdc++ (GCC, mingw-w64)" || failed=1

verify() {
  if osslsigncode verify -CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1; then
    echo "ok: signed: $2"
  else
    fail "the signature of $2 does not verify: $(tail -3 "$work/verify.log")"
  fi
}
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/zip"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$symbols" "$work/symbols"
for program in zyne-zazevi.exe zyne-headless.exe; do
  verify "$stage/$program" "$program"
  verify "$work/zip/ZYNE Zazevi/$program" "$program in the zip"
  cmp -s "$stage/$program" "$work/zip/ZYNE Zazevi/$program" || fail "the zip's $program is not the staged one"
  if "$objdump" -h "$stage/$program" | grep -q ' \.debug_'; then
    fail "$program still carries debug information"
  fi
  # The debug link: the symbol file's name, padding to 4 bytes, then its CRC-32.
  "$objcopy" --dump-section .gnu_debuglink="$work/link" "$stage/$program" "$work/unused" ||
    fail "$program has no debug link"
  python3 - "$work/link" "$work/symbols/symbols/$program.debug" "$program.debug" <<'PY' || failed=1
import sys, zlib
link, debug, wanted = sys.argv[1:]
data = open(link, "rb").read()
name = data.split(b"\0")[0].decode()
crc = int.from_bytes(data[(len(name) + 4) & ~3:][:4], "little")
actual = zlib.crc32(open(debug, "rb").read())
if name != wanted or crc != actual:
    print(f"FAILED: the debug link names {name} (crc {crc:#x}); {wanted} has {actual:#x}")
    sys.exit(1)
print(f"ok: {name} in the symbols archive matches the debug link")
PY
done
verify "$installer" "the installer"
verify "$msi" "the MSI"
exit "$failed"
