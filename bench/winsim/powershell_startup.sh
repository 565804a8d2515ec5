#!/bin/sh
# Starts the `powershell` stand-in with a typical tweak script (ensure-key step plus a DWORD
# write, the program's most common script) N times against a seeded simulated PC and prints the
# median, minimum and maximum wall time of one run in milliseconds, and the CPU time per run.
# The value alternates between runs, so every run changes the PC and saves it.
# Usage: bench/winsim/powershell_startup.sh [path/to/powershell] [runs]
set -eu
binary=${1:-build/linux/bin/powershell}
runs=${2:-51}
[ -x "$binary" ] || { echo "no powershell at $binary (build the powershell target)" >&2; exit 2; }

root=$(mktemp -d "${TMPDIR:-/tmp}/winsim-bench-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
export WINSIM_ROOT="$root"

key='HKLM:\SYSTEM\CurrentControlSet\Control\PriorityControl'
script() {
  echo "if (-not (Test-Path '$key')) { New-Item -Path '$key' -Force | Out-Null }; Set-ItemProperty -Path '$key' -Name 'Win32PrioritySeparation' -Value $1 -Type DWord -Force"
}

run() {
  "$binary" -NoProfile -NonInteractive -ExecutionPolicy Bypass -Command "$(script "$1")" >/dev/null
}

run 2  # the first run seeds the PC; it is not measured
times >"$root.cpu_before"
times=$(mktemp "$root.times.XXXXXX")
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  run $((i % 2 ? 2 : 38))
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 )) >>"$times"
  i=$((i + 1))
done
times >"$root.cpu_after"
# `times` gives the children's user and system time as e.g. "0m0.143s 0m0.041s".
cpu_ms=$(tail -qn 1 "$root.cpu_before" "$root.cpu_after" | awk '
  function ms(t,  m, s) { m = t; sub(/m.*/, "", m); s = t; sub(/.*m/, "", s); sub(/s/, "", s); return (m * 60 + s) * 1000 }
  NR == 1 { before = ms($1) + ms($2) } NR == 2 { after = ms($1) + ms($2) }
  END { print after - before }')
sort -n "$times" | awk -v runs="$runs" -v cpu="$cpu_ms" '
  { t[NR] = $1 }
  END {
    median = (runs % 2) ? t[(runs + 1) / 2] : (t[runs / 2] + t[runs / 2 + 1]) / 2
    printf "powershell stand-in, typical tweak script, %d runs: median %.2f ms, min %.2f ms, max %.2f ms, CPU %.2f ms per run\n",
      runs, median / 1000, t[1] / 1000, t[runs] / 1000, cpu / runs
  }'
rm -f "$times" "$root.cpu_before" "$root.cpu_after"
