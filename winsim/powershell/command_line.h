#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace winsim::pwsh {

// Exit code for a command line other than the one the program uses.
inline constexpr int kUsageExitCode = 64;

struct CommandLine {
  std::string script;
  // `-Command -`: the commands come from standard input, line by line (about_PowerShell_exe:
  // "If the value of Command is -, the command text is read from standard input").
  bool from_standard_input = false;
};

// Accepts the powershell.exe form the program uses: -NoProfile, -NonInteractive,
// -ExecutionPolicy <policy> and, last, -Command <script> or -Command -, each once, option names
// in any letter case. Answers the command line, or a message saying what is wrong.
zyne::Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments);

}  // namespace winsim::pwsh
