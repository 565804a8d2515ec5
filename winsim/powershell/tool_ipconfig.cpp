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
  // Flushing the resolver cache needs no elevation: Microsoft's "Flush and reset a client
  // resolver cache using the ipconfig command" (learn.microsoft.com/previous-versions/windows/
  // it-pro/windows-server-2003/cc781949(v=ws.10)): "Performing this task does not require you to
  // have administrative credentials"; Windows 10/11 guides run it from a plain Command Prompt
  // (clients.hostiger.com/knowledgebase/article/48). The answer's lines as that page and those
  // guides show them; the unrecognized-option text has no source found.
  ++interpreter.machine().network.dns_cache_flushes;
  result.out = {"", "Windows IP Configuration", "", "Successfully flushed the DNS Resolver Cache."};
  return result;
}

}  // namespace winsim::pwsh
