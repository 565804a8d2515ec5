#include <time.h>

#include "platform/platform.h"

namespace zyne::platform {

// CLOCK_BOOTTIME keeps counting while the machine sleeps, as the Windows tick count does;
// CLOCK_MONOTONIC would not.
std::uint64_t uptime_ms() {
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000;
}

}  // namespace zyne::platform
