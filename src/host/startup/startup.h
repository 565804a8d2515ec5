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

// The name of the environment variable that marks a copy started by the relaunch. The relaunch
// script must stay the bare Start-Process line, without arguments for the new copy, so the mark
// travels in the environment instead: it is set on the PowerShell run of the relaunch script, and
// Start-Process hands that environment on to the copy it starts. Where the copy comes up elevated
// through the prompt, Windows may give it a fresh environment instead, but then it is elevated and
// the mark is not needed; the mark matters where the copy starts with the same rights (UAC off),
// and there the copy is a plain child of that PowerShell run and inherits it.
inline constexpr std::string_view kRelaunchMark = "ZYNE_ZAZEVI_RELAUNCHED";

// What the start-up does once the elevation check has been judged.
enum class StartupStep {
  kRelaunch,  // start an elevated copy through the prompt, then end with exit code 0
  kRunShell,  // open the window here, with whatever rights the process has
};

// Elevated: run here. Not elevated: relaunch, unless the program's path is unknown (nothing to
// start) or this copy was itself started by a relaunch and is still not elevated: asking again
// would start one more copy with the same rights, and so on without end (UAC turned off, a
// standard user). Both run on without administrator rights.
StartupStep next_startup_step(bool elevated, bool own_path_known, bool started_by_relaunch);

// What the start-up sequence needs from the world, so that it can be run against fakes.
// Threads: every member is called on the main thread, in the order of the sequence.
class StartupSystem {
 public:
  virtual ~StartupSystem() = default;
  // Runs a script through the PowerShell runner and waits for it.
  virtual Result<std::string> run_script(std::string_view script) = 0;
  // Full path of the running program file (raw bytes), or nothing when the OS does not give it.
  virtual std::optional<std::string> own_path() = 0;
  // Whether kRelaunchMark was on the environment this process started with; asked once, first,
  // and taken off the environment so that the scripts this copy runs do not carry it.
  virtual bool take_relaunch_mark() = 0;
  // Puts kRelaunchMark on the environment that the relaunch script's PowerShell run inherits.
  virtual void set_relaunch_mark() = 0;
  // Opens the window and runs it until it is closed; answers the process exit code.
  virtual int run_shell() = 0;
};

// The start-up sequence: the elevation check, then either the relaunch (exit code 0, no window)
// or the shell (next_startup_step decides). Answers the process exit code.
int run_startup(StartupSystem& system);

}  // namespace zyne::host
