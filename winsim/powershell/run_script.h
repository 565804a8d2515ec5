#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace winsim {
struct Machine;
}

namespace winsim::pwsh {

struct SessionState;

// What the interpreter needs from the process around it.
struct HostServices {
  // The process was started through an accepted elevation prompt, so its token is elevated
  // whatever the machine's user is.
  bool elevated_by_parent = false;
  // Starts a host program detached (Start-Process); `elevated` marks the child as started
  // through an accepted elevation prompt.
  std::function<zyne::Result<void>(const std::string& program, bool elevated)> start_process;
  // Seconds since 1970 (restore point times).
  std::function<std::int64_t()> now_unix;
};

struct ScriptOutcome {
  std::string out;  // what the script wrote to the success stream, formatted, CR LF lines
  std::string err;  // error records in PowerShell's view
  int exit_code = 0;
  bool parsed = true;   // false: a parse error, nothing ran and nothing may be saved
  bool exited = false;  // an `exit` statement ended it (under -Command -, the process too)
};

// Runs one script as `powershell -Command` does: parses it whole first (a parse error runs
// nothing), then runs it against `machine`. Exit code 0 when the last statement succeeded, 1
// when it failed or a terminating error ended the script, or the code given to `exit`.
ScriptOutcome run_script(winsim::Machine& machine, std::string_view script,
                         const HostServices& host);
// The same in a session that outlives the run: one line of `-Command -`, whose global
// variables the next line sees.
ScriptOutcome run_script(winsim::Machine& machine, std::string_view script,
                         const HostServices& host, SessionState& session);

}  // namespace winsim::pwsh
