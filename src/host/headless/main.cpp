// zyne-headless: the command bridge without a window, one JSON request a line on standard input,
// one JSON answer a line on standard output. For tests, benchmarks and automation.

#include <cstdio>
#include <iostream>

#include "host/bridge/command_bridge.h"
#include "host/headless/headless_session.h"
#include "platform/platform.h"

int main() {
  // Before anything loads a DLL: see platform.h.
  zyne::platform::restrict_library_search_to_system_folder();
  // A reader that goes away must not kill running commands halfway: writes then just fail.
  zyne::platform::ignore_broken_pipes();
  // One wire on every OS: LF-ended lines, bytes as they are.
  zyne::platform::use_binary_standard_streams();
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
