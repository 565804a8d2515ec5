#pragma once

#include <string>

#include "platform/result.h"

namespace winsim::pwsh {

// The environment variable that marks a process started through an accepted elevation prompt.
inline constexpr const char* kElevatedVariable = "WINSIM_ELEVATED";

// Starts a host program detached from this process (own session, standard streams on
// /dev/null, no inherited descriptors), so the caller's pipes close when this process ends.
// `elevated` sets WINSIM_ELEVATED=1 in its environment; otherwise the variable is removed.
zyne::Result<void> start_detached(const std::string& program, bool elevated);

}  // namespace winsim::pwsh
