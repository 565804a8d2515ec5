// `powershell`: the stand-in for Windows PowerShell on Linux. Runs one -Command script against
// the simulated PC inside one machine transaction.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "command_line.h"
#include "detached_start.h"
#include "run_script.h"
#include "winsim/machine/journal.h"
#include "winsim/machine/store.h"

namespace {

void write_all(std::FILE* stream, const std::string& text) {
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
}

int finish(const std::string& script, int exit_code) {
  (void)winsim::append_journal(script, exit_code);
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  auto script = winsim::pwsh::parse_command_line(arguments);
  if (!script.ok()) {
    write_all(stderr, script.error() + "\n");
    return winsim::pwsh::kUsageExitCode;
  }
  auto transaction = winsim::Transaction::open();
  if (!transaction.ok()) {
    write_all(stderr, transaction.error() + "\r\n");
    return finish(script.value(), 1);
  }
  const char* elevated = std::getenv(winsim::pwsh::kElevatedVariable);
  winsim::pwsh::HostServices host;
  host.elevated_by_parent = elevated != nullptr && std::string(elevated) == "1";
  host.start_process = winsim::pwsh::start_detached;
  host.now_unix = [] { return static_cast<std::int64_t>(std::time(nullptr)); };

  auto outcome = winsim::pwsh::run_script(transaction.value().machine(), script.value(), host);
  // PowerShell keeps what a failing script changed before it failed; a parse error ran nothing.
  if (outcome.parsed) {
    auto committed = transaction.value().commit();
    if (!committed.ok()) {
      outcome.err += committed.error() + "\r\n";
      outcome.exit_code = 1;
    }
  }
  write_all(stdout, outcome.out);
  write_all(stderr, outcome.err);
  return finish(script.value(), outcome.exit_code);
}
