#pragma once

#include <cstdint>
#include <string>

#include "dedada/powershell_runner.h"

namespace zyne::maintenance {

struct SystemInfo {
  std::string os;
  std::string cpu;
  std::string gpu;
  double ram_total = 0;  // GiB, one decimal
  double ram_used = 0;   // GiB, one decimal
  std::uint64_t processes = 0;
  std::uint64_t uptime_hours = 0;
  float cpu_usage = 0;  // percent, one decimal
};

struct LiveStats {
  float cpu_usage = 0;
  double ram_used = 0;
  double ram_total = 0;
  std::uint64_t processes = 0;
};

// Both never fail: every value has a fallback. Each blocks its caller for the 200 ms load window.
SystemInfo get_system_info();

// The same with the runner for the graphics adapter query handed in.
SystemInfo get_system_info(const dedada::ScriptRunner& run);
LiveStats get_live_stats();

}  // namespace zyne::maintenance
