#!/usr/bin/env bash
# Fails when a program or library of the Windows build holds libstdc++'s atomic-wait machinery.
# std::latch, std::barrier, the semaphores and std::atomic<T>::wait all wait through it, and the
# copy that mingw-w64 ships (GCC 12) can miss a wake-up and leave a thread asleep for good. Every
# user of it instantiates the waiter pool's static table, so that symbol (its mangled name holds
# `__waiter_pool_base`) marks them all, whichever header they came through.
# Usage: no_atomic_waits.sh NM BUILD_DIR
set -euo pipefail
nm=$1
build=$2

checked=0
offenders=()
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  # grep reads to the end: with -q it could stop early and fail nm with SIGPIPE under pipefail.
  if "$nm" "$file" 2>/dev/null | grep '__waiter_pool_base' >/dev/null; then
    offenders+=("$file")
  fi
done < <(find "$build" -path "$build/wine" -prune -o -type f \( -name '*.exe' -o -name '*.dll' \) -print0)

if ((checked == 0)); then
  echo "no Windows programs under $build: build the windows preset first" >&2
  exit 1
fi
if ((${#offenders[@]})); then
  echo "These use std::latch, std::barrier, a semaphore or an atomic wait; use a mutex and a" >&2
  echo "condition variable instead (tests/support/latch.h for tests):" >&2
  printf '  %s\n' "${offenders[@]}" >&2
  exit 1
fi
echo "$checked Windows programs and libraries checked: none waits through libstdc++'s atomic waits"
