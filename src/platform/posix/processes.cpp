#include <dirent.h>

#include "platform/platform.h"
#include "platform/posix/proc_text.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform {

// Every process has a numeric directory in /proc; threads do not (they live under
// /proc/<pid>/task).
std::optional<std::uint64_t> process_count() {
  posix::UniqueDir proc(opendir("/proc"));
  if (!proc) {
    return std::nullopt;
  }
  std::uint64_t count = 0;
  while (const dirent* entry = readdir(proc.get())) {
    if (posix::is_process_entry(entry->d_name)) {
      ++count;
    }
  }
  return count;
}

}  // namespace zyne::platform
