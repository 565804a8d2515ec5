#pragma once

// zyne-headless with arguments: the commands that configuration tools (Intune, Group Policy,
// Configuration Manager, Ansible) drive. Without arguments the program keeps its JSON-lines mode.

#include <ostream>
#include <string>
#include <vector>

#include "fleet/profile_check.h"

namespace zyne::host::headless {

// Exit codes, as those tools read them.
inline constexpr int kExitAsWanted = 0;     // compliant / all done
inline constexpr int kExitNotAsWanted = 1;  // not compliant / something failed
inline constexpr int kExitError = 2;        // bad command line or profile, PowerShell missing...

// Runs `check PROFILE`, `apply PROFILE [--dry-run]`, `--help` or `--version`. The JSON report goes
// alone to `out`, everything for people to `err`; answers the exit code.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const fleet::FleetSystem& system);

}  // namespace zyne::host::headless
