// zyne-zazevi: the desktop program. Checks elevation, relaunches itself through the elevation
// prompt when needed, otherwise opens the window and runs until it is closed.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "dedada/powershell_runner.h"
#include "host/bridge/command_bridge.h"
#include "host/shell/automation_switch.h"
#include "host/shell/shell.h"
#include "host/shell/window_file_dialogs.h"
#include "host/startup/startup.h"
#include "platform/elevation.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"

namespace {

class ProgramSystem final : public zyne::host::StartupSystem {
 public:
  zyne::Result<std::string> run_script(std::string_view script) override {
    return zyne::dedada::run_powershell(script);
  }

  std::optional<std::string> own_path() override {
    std::optional<std::filesystem::path> path = zyne::platform::own_executable_path();
    if (!path) {
      return std::nullopt;
    }
    // UTF-8 on every system: the path's own bytes on POSIX, converted from UTF-16 on Windows,
    // where a path that is not valid UTF-16 cannot be converted and counts as unknown.
    try {
      return zyne::platform::utf8_of(*path);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  std::optional<bool> token_elevated() override { return zyne::platform::token_elevated(); }

  bool take_relaunch_mark() override { return zyne::platform::take_relaunch_mark(); }

  bool claim_instance(bool started_by_relaunch) override {
    if (zyne::platform::claim_session_instance(started_by_relaunch) ==
        zyne::platform::InstanceClaim::kFirst) {
      return true;
    }
    zyne::host::bring_running_copy_forward();
    return false;
  }

  zyne::platform::Relaunch relaunch(const std::string& own_path) override {
    return zyne::platform::relaunch_elevated(zyne::platform::path_from_utf8(own_path));
  }

  void show_failure(const zyne::host::StartupFailure& failure) override {
    zyne::host::show_startup_failure(failure);
  }

  int run_shell() override {
    // The command table is attached before the window exists, so the page's first command finds
    // it. The bridge is never destroyed: closing the window ends the program at once, and
    // commands still running are cut off rather than waited for (see the exit below).
    // The profile commands ask through the window's dialogs, which exist only once it does.
    zyne::host::LateFileDialogs dialogs;
    auto bridge = std::make_unique<zyne::host::CommandBridge>(
        zyne::host::program_commands(dialogs.dialogs()), zyne::host::default_worker_count());
    zyne::host::ShellOptions options;
    options.automation = zyne::host::take_automation_switch();
    auto shell = zyne::host::open_shell(
        [bridge = bridge.get()](std::string_view command, const nlohmann::json& args,
                                zyne::host::Reply reply) {
          bridge->dispatch(command, args, std::move(reply));
        },
        options);
    if (!shell) {
      // The shell has shown why where it could; standard error carries it for the rest.
      std::cerr << "zyne-zazevi: the window cannot start: " << shell.error() << '\n';
      return zyne::host::kShellFailedExitCode;
    }
    dialogs.attach(shell.value()->file_dialogs());
    const int code = shell.value()->run();
    // Ends the process without joining the bridge's workers: a PowerShell run still going on
    // finishes by itself and its result is lost.
    std::fflush(nullptr);
    std::_Exit(code);
  }
};

}  // namespace

int main() {
  // Before anything loads a DLL: see platform.h.
  zyne::platform::restrict_library_search_to_system_folder();
  ProgramSystem system;
  return zyne::host::run_startup(system);
}
