#pragma once

// The one PowerShell each flow of this process runs its scripts in (powershell_session.h), from
// the first script of the flow to end_flow. A flow whose kept PowerShell died or never answered
// fails that script and goes on in a new one. There is no session, and a flow's scripts run in
// separate processes exactly as outside a flow, when PowerShell is not in Full Language mode
// (the session's file calls .NET methods Constrained Language refuses), when the machine folder
// refuses (machine_data_dir) or run-script.ps1 cannot be written there, when its path is not
// ASCII (the line reaches PowerShell in the console's code page), or when PowerShell does not run
// scripts through it (an execution policy set by Group Policy): then the flow gives the session
// up. A script that comes while another of the same flow runs runs in a process of its own.
// Any thread may call these.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"

namespace zyne::dedada {

// How long one script of a session may take before it is taken for hung: longer than any of the
// program's scripts takes on a slow PC (a restore point, removing app packages).
inline constexpr std::chrono::minutes kSessionScriptLimit{20};

// The runner of a flow's scripts: those of a group that this process began run in the group's
// one PowerShell; any other, and any the session cannot take, through `separate`.
ScriptRunner flow_runner(std::string_view group,
                         ScriptRunner separate = run_powershell_in_language_mode);

// `group`'s runner when there is one, else `separate` itself.
ScriptRunner runner_of_group(const std::optional<std::string>& group,
                             ScriptRunner separate = run_powershell_in_language_mode);

// Ends the group's PowerShell (once its running script, if any, has answered).
void end_flow_session(std::string_view group);

}  // namespace zyne::dedada
