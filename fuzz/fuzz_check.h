#pragma once

// What a fuzz target does when a property fails: names it and aborts, so libFuzzer keeps the input
// and the replay test fails.

#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
  }
}
