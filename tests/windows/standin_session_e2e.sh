#!/usr/bin/env bash
# The Windows stand-in powershell.exe under Wine with `-Command -`: each line of standard input
# runs a script file given by its Windows path (Wine maps / to Z:), the script text coming as
# Base64; each answers with its end markers and its exit code, and the process goes on after a
# script's `exit`, `throw` or failed statement.
#   standin_session_e2e.sh WINE_RUN PREFIX STANDIN WORK_DIR
set -euo pipefail
wine_run=$1 prefix=$2 standin=$3 work=$4

rm -rf "$work"
mkdir -p "$work/pc"
run_file=$work/run-script.ps1
printf '\xef\xbb\xbfparam([string]$Encoded)\n$ok = $true\n& ([ScriptBlock]::Create([Text.Encoding]::UTF8.GetString([Convert]::FromBase64String($Encoded)) + "`n" + '"'"'$script:ok = $?'"'"'))\nif ($ok) { exit 0 } else { exit 1 }\n' >"$run_file"
windows_run_file="Z:${run_file//\//\\}"

line() {
  local nonce=$1 encoded
  encoded=$(printf '%s' "$2" | base64 -w0)
  printf '%s\n' "\$global:LASTEXITCODE = \$null; \$Error.Clear(); try { & '$windows_run_file' '$encoded' } catch { [Console]::Error.Write((\$_ | Out-String)); \$global:LASTEXITCODE = 1 }; [Console]::Out.Write(\"\`n$nonce end \$LASTEXITCODE\`n\"); [Console]::Error.Write(\"\`n$nonce end\`n\"); [Console]::Out.Flush(); [Console]::Error.Flush()"
}

{
  line N0 '$x = 5; "x is $x"; exit 0'
  line N1 '"x now [$x]"; exit 1'
  line N2 'throw "boom"'
  line N3 '"out"; Write-Error "last fails"'
  line N4 '[Console]::Out.Write("no newline")'
} >"$work/input"

status=0
WINSIM_ROOT="Z:$work/pc" "$wine_run" "$prefix" "$standin" "$standin" -NoProfile -NonInteractive \
  -ExecutionPolicy Bypass -Command - <"$work/input" >"$work/out" 2>"$work/err" || status=$?

expected=$'x is 5\n\nN0 end 0\nx now []\n\nN1 end 1\n\nN2 end 1\nout\n\nN3 end 1\nno newline\nN4 end 0'
actual=$(tr -d '\r' <"$work/out")
failed=0
if [ "$actual" != "$expected" ]; then
  echo "FAILED: standard output differs"
  diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
  failed=1
fi
if ! grep -q '^boom' "$work/err" || [ "$(grep -c ' end$' "$work/err")" != 5 ]; then
  echo "FAILED: standard error lacks the thrown error or an end marker"
  cat "$work/err"
  failed=1
fi
if [ "$status" != 0 ]; then
  echo "FAILED: exit code $status"
  failed=1
fi
exit $failed
