#include "platform/platform.h"
#include "platform/posix/proc_text.h"

namespace zyne::platform {

std::optional<PhysicalMemory> physical_memory() {
  const std::optional<std::string> text = posix::read_small_file("/proc/meminfo");
  return text ? posix::parse_meminfo(*text) : std::nullopt;
}

}  // namespace zyne::platform
