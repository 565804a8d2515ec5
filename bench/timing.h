#pragma once

// Timing pieces the benchmarks share: they measure sides in turns and compare medians.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace zyne::bench {

// Wall-clock seconds that `work` takes.
inline double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of a non-empty set of times (the upper one of an even count).
inline double median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

}  // namespace zyne::bench
