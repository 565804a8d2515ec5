#include "command_line.h"

#include <array>

#include "scanner.h"

namespace winsim::pwsh {

namespace {

constexpr std::string_view kUsage =
    "usage: powershell -NoProfile -NonInteractive -ExecutionPolicy Bypass -Command <script>|-";

constexpr std::array kPolicies = {"Bypass",     "Unrestricted", "RemoteSigned", "AllSigned",
                                  "Restricted", "Default",      "Undefined"};

zyne::Error usage(const std::string& problem) {
  return zyne::Error{"powershell: " + problem + "\n" + std::string(kUsage)};
}

}  // namespace

zyne::Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
  bool no_profile = false;
  bool non_interactive = false;
  bool policy = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto once = [&](bool& seen) -> bool {
      if (seen) {
        return false;
      }
      seen = true;
      return true;
    };
    if (equals_ignore_case(argument, "-NoProfile")) {
      if (!once(no_profile)) {
        return usage("-NoProfile given twice");
      }
    } else if (equals_ignore_case(argument, "-NonInteractive")) {
      if (!once(non_interactive)) {
        return usage("-NonInteractive given twice");
      }
    } else if (equals_ignore_case(argument, "-ExecutionPolicy")) {
      if (!once(policy)) {
        return usage("-ExecutionPolicy given twice");
      }
      if (i + 1 >= arguments.size()) {
        return usage("-ExecutionPolicy needs a policy");
      }
      const std::string& value = arguments[++i];
      bool known = false;
      for (const char* name : kPolicies) {
        known = known || equals_ignore_case(value, name);
      }
      if (!known) {
        return usage("unknown execution policy '" + value + "'");
      }
    } else if (equals_ignore_case(argument, "-Command")) {
      if (i + 2 != arguments.size()) {
        return usage(
            "-Command must be followed by exactly one argument, the script, and come last");
      }
      if (!no_profile || !non_interactive || !policy) {
        return usage("-NoProfile, -NonInteractive and -ExecutionPolicy must come before -Command");
      }
      const std::string& script = arguments[i + 1];
      return CommandLine{script == "-" ? std::string() : script, script == "-"};
    } else {
      return usage("unsupported argument '" + argument + "'");
    }
  }
  return usage("no -Command given");
}

}  // namespace winsim::pwsh
