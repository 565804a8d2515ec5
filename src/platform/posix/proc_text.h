#pragma once

// Readers of the kernel's text files under /proc, kept apart from the file access so that tests
// can feed them any text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace zyne::platform::posix {

// MemTotal and MemAvailable of /proc/meminfo, in bytes. Kernels before 3.14 have no MemAvailable;
// MemFree stands in for it there. Nothing when MemTotal is missing or malformed.
std::optional<PhysicalMemory> parse_meminfo(std::string_view text);

// The aggregate "cpu" line of /proc/stat, in clock ticks.
struct CpuTimes {
  std::uint64_t idle = 0;   // idle + iowait: time no task wanted the processor
  std::uint64_t total = 0;  // user + nice + system + idle + iowait + irq + softirq + steal
};
std::optional<CpuTimes> parse_proc_stat(std::string_view text);

// Idle share in percent between two samples, or nothing when no tick passed between them.
std::optional<double> idle_percent_between(const CpuTimes& earlier, const CpuTimes& later);

// Whether a /proc directory entry names a process (all ASCII digits).
bool is_process_entry(std::string_view name);

// Reads a whole small file (the /proc files report a size of 0, so it reads to the end).
std::optional<std::string> read_small_file(const char* path);

}  // namespace zyne::platform::posix
