#pragma once

#include <optional>
#include <string>

#include "dedada/powershell_runner.h"
#include "platform/result.h"

namespace zyne::maintenance {

// Creates a system restore point described "ZYNE Zazevi"; answers the runner's error text on
// failure.
Result<void> create_restore_point();

// The same with the script runner handed in; the one above uses run_powershell.
Result<void> create_restore_point(const dedada::ScriptRunner& run);

// The command as the bridge and zyne-headless run it: create_restore_point, then one
// `restore_point` line in the journal with its outcome. `group` is a flow's group id, or nothing.
// A journal that cannot be written changes nothing of the answer.
Result<void> journaled_restore_point(const std::optional<std::string>& group,
                                     const dedada::ScriptRunner& run);

// The fixed script: switches System Restore on for C:, lifts the one-point-per-day limit and
// creates the point. Every call runs all of it again.
std::string restore_point_script();

}  // namespace zyne::maintenance
