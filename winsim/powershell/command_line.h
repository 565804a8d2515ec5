#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace winsim::pwsh {

// Exit code for a command line other than the one the program uses.
inline constexpr int kUsageExitCode = 64;

// Accepts the powershell.exe form the program uses: -NoProfile, -NonInteractive,
// -ExecutionPolicy <policy> and, last, -Command <script>, each once, option names in any
// letter case. Answers the script, or a message saying what is wrong.
zyne::Result<std::string> parse_command_line(const std::vector<std::string>& arguments);

}  // namespace winsim::pwsh
