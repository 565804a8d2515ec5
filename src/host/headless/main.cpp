// zyne-headless: the command bridge without a window, one JSON request a line on standard input,
// one JSON answer a line on standard output. For tests, benchmarks and automation. With arguments
// it checks the PC against a profile or puts it right, for configuration tools.

#include <cstdio>
#include <iostream>

#include "dedada/flow_sessions.h"
#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"
#include "host/bridge/command_bridge.h"
#include "host/headless/command_line.h"
#include "host/headless/headless_session.h"
#include "host/startup/startup.h"
#include "platform/elevation.h"
#include "platform/platform.h"

namespace {

int run_json_lines() {
  std::ios::sync_with_stdio(false);
  zyne::host::headless::run_session(
      std::cin,
      [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      },
      zyne::host::program_commands(), zyne::host::default_worker_count());
  return 0;
}

zyne::fleet::FleetSystem this_pc() {
  return {zyne::dedada::run_powershell_in_language_mode, zyne::platform::runs_as_local_system(),
          [] {
            const zyne::Result<std::string> check =
                zyne::dedada::run_powershell(zyne::host::kElevationCheckScript);
            // The same sentences as the desktop program's dialog.
            if (!check && zyne::host::is_powershell_start_failure(check.error())) {
              zyne::host::write_failure_text(zyne::host::powershell_cannot_start(check.error()));
            }
            return zyne::host::decide_elevation(zyne::host::judge_elevation_answer(check),
                                                zyne::platform::token_elevated())
                .value_or(false);
          },
          [](const std::string& group) { return zyne::dedada::flow_runner(group); }};
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything loads a DLL: see platform.h.
  zyne::platform::restrict_library_search_to_system_folder();
  // A reader that goes away must not kill running commands halfway: writes then just fail.
  zyne::platform::ignore_broken_pipes();
  // One wire on every OS: LF-ended lines, bytes as they are.
  zyne::platform::use_binary_standard_streams();
  const std::vector<std::string> args = zyne::platform::program_arguments(argc, argv);
  if (args.empty()) {
    return run_json_lines();
  }
  const int code = zyne::host::headless::run_command_line(args, std::cout, std::cerr, this_pc());
  std::cout.flush();
  return code;
}
