// ipconfig.exe /flushdns.
#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

NativeResult run_ipconfig(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  NativeResult result;
  if (arguments.size() != 1 || !equals_ignore_case(arguments[0].substr(1), "flushdns") ||
      (arguments[0][0] != '/' && arguments[0][0] != '-')) {
    result.out = {"", "Error: unrecognized or incomplete command line.", ""};
    result.exit_code = 1;
    return result;
  }
  if (!interpreter.elevated()) {
    result.out = {"", "Windows IP Configuration", "",
                  "The requested operation requires elevation."};
    result.exit_code = 1;
    return result;
  }
  ++interpreter.machine().network.dns_cache_flushes;
  result.out = {"", "Windows IP Configuration", "", "Successfully flushed the DNS Resolver Cache."};
  return result;
}

}  // namespace winsim::pwsh
