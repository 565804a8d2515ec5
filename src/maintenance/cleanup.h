#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zyne::maintenance {

struct CleanupResult {
  std::uint64_t freed_mb = 0;
};

// Runs the cleanup actions named by `ids`, in order, and answers the megabytes measured in the
// folders they empty. Never fails: unknown ids are skipped, script failures are dropped.
CleanupResult run_cleanup(const std::vector<std::string>& ids);

}  // namespace zyne::maintenance
