// Memory, uptime and the process count, each one system call.

#include <windows.h>
#include <winternl.h>

#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace zyne::platform {

// Wine answers from a one-second cache that it marks fresh before filling, so a second caller
// in that moment gets all zeros; the dashboard's overlapping polls would show 0 GB. Calls are
// made one at a time, and a zero total (no PC has none) counts as no answer.
std::optional<PhysicalMemory> physical_memory() {
  static std::mutex one_at_a_time;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  {
    const std::lock_guard lock(one_at_a_time);
    if (!::GlobalMemoryStatusEx(&status)) {
      return std::nullopt;
    }
  }
  if (status.ullTotalPhys == 0) {
    return std::nullopt;
  }
  return PhysicalMemory{status.ullTotalPhys, status.ullAvailPhys};
}

// Counts sleep and hibernation too, like the boot clock of the other backend.
std::uint64_t uptime_ms() {
  return ::GetTickCount64();
}

// The list is a chain of variable-sized records; its size changes between the call that measures
// it and the call that fills it, so the buffer is grown with some room and the call repeated.
std::optional<std::uint64_t> process_count() {
  std::vector<unsigned char> buffer(256 * 1024);
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const NTSTATUS status = ::NtQuerySystemInformation(SystemProcessInformation, buffer.data(),
                                                       static_cast<ULONG>(buffer.size()), &needed);
    if (status == static_cast<NTSTATUS>(0xC0000004L)) {  // STATUS_INFO_LENGTH_MISMATCH
      buffer.resize(std::max<std::size_t>(needed, buffer.size()) + 64 * 1024);
      continue;
    }
    if (status < 0) {
      return std::nullopt;
    }
    std::uint64_t count = 0;
    std::size_t offset = 0;
    for (;;) {
      ++count;
      const auto* entry =
          reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
      if (entry->NextEntryOffset == 0) {
        return count;
      }
      offset += entry->NextEntryOffset;
    }
  }
  return std::nullopt;
}

}  // namespace zyne::platform
