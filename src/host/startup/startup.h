#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zyne::host {

// Asks PowerShell whether the process token belongs to the Administrators role; it prints True or
// False.
inline constexpr std::string_view kElevationCheckScript =
    "([Security.Principal.WindowsPrincipal][Security.Principal.WindowsIdentity]::GetCurrent())"
    ".IsInRole([Security.Principal.WindowsBuiltinRole]::Administrator)";

// True only for an output that, trimmed of white space, is the word "true" in any ASCII letter
// case. A runner error or any other text means "not elevated".
bool is_elevated_answer(const Result<std::string>& answer);

// The script that starts the program again through the elevation prompt, with no arguments.
std::string relaunch_script(std::string_view own_path);

// Bytes of a file-system path as UTF-8 text: every byte sequence that is not valid UTF-8 becomes
// U+FFFD, so that the path can be put into a script.
std::string path_text(std::string_view path_bytes);

// What the start-up sequence needs from the world, so that it can be run against fakes.
// Threads: every member is called on the main thread, in the order of the sequence.
class StartupSystem {
 public:
  virtual ~StartupSystem() = default;
  // Runs a script through the PowerShell runner and waits for it.
  virtual Result<std::string> run_script(std::string_view script) = 0;
  // Full path of the running program file (raw bytes), or nothing when the OS does not give it.
  virtual std::optional<std::string> own_path() = 0;
  // Opens the window and runs it until it is closed; answers the process exit code.
  virtual int run_shell() = 0;
};

// The start-up sequence: the elevation check, then either the relaunch (exit code 0, no window)
// or the shell. Answers the process exit code.
int run_startup(StartupSystem& system);

}  // namespace zyne::host
