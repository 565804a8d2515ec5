#include "host/startup/startup.h"

#include <cstddef>

#include "dedada/powershell_runner.h"
#include "dedada/utf8_text.h"
#include "platform/ascii_case.h"

namespace zyne::host {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool is_elevated_answer(const Result<std::string>& answer) {
  if (!answer) {
    return false;
  }
  return platform::equals_ignoring_ascii_case(trim(answer.value()), "true");
}

std::string relaunch_script(std::string_view own_path) {
  return "Start-Process -FilePath '" + dedada::escape_ps_single_quotes(own_path) + "' -Verb RunAs";
}

std::string path_text(std::string_view path_bytes) {
  return dedada::decode_utf8_lossy(path_bytes);
}

StartupStep next_startup_step(bool elevated, bool own_path_known, bool started_by_relaunch) {
  if (elevated || !own_path_known || started_by_relaunch) {
    return StartupStep::kRunShell;
  }
  return StartupStep::kRelaunch;
}

int run_startup(StartupSystem& system) {
  const bool started_by_relaunch = system.take_relaunch_mark();
  const bool elevated = is_elevated_answer(system.run_script(kElevationCheckScript));
  const std::optional<std::string> path = elevated ? std::nullopt : system.own_path();
  if (next_startup_step(elevated, path.has_value(), started_by_relaunch) ==
      StartupStep::kRelaunch) {
    system.set_relaunch_mark();
    // The prompt's outcome (accepted, declined, failed to start) is not ours to report: the
    // elevated copy, if any, carries on by itself.
    static_cast<void>(system.run_script(relaunch_script(path_text(*path))));
    return 0;
  }
  return system.run_shell();
}

}  // namespace zyne::host
