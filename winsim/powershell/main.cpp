// `powershell`: the stand-in for Windows PowerShell on Linux. Runs one -Command script against
// the simulated PC inside one machine transaction, or under `-Command -` each line of standard
// input as it comes, one transaction per line.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_code_page.h"
#include "detached_start.h"
#include "parser.h"
#include "run_script.h"
#include "session_state.h"
#include "winsim/machine/journal.h"
#include "winsim/machine/store.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/win32/wide_text.h"
#endif

namespace {

void write_all(std::FILE* stream, const std::string& text) {
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
}

winsim::pwsh::HostServices host_services() {
  const char* elevated = std::getenv(winsim::pwsh::kElevatedVariable);
  winsim::pwsh::HostServices host;
  host.elevated_by_parent = elevated != nullptr && std::string(elevated) == "1";
  host.start_process = winsim::pwsh::start_detached;
  host.now_unix = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  return host;
}

// One run is one machine transaction: lock, load, run, save. Its streams are written (and
// flushed) before the next run starts, so a reader sees each answer before it sends more.
winsim::pwsh::ScriptOutcome run_once(const std::string& script, winsim::pwsh::SessionState& session,
                                     const winsim::pwsh::HostServices& host) {
  winsim::pwsh::ScriptOutcome outcome;
  auto transaction = winsim::Transaction::open();
  if (!transaction.ok()) {
    write_all(stderr, transaction.error() + "\r\n");
    outcome.exit_code = 1;
  } else {
    outcome = winsim::pwsh::run_script(transaction.value().machine(), script, host, session);
    const unsigned code_page =
        winsim::pwsh::oem_code_page(transaction.value().machine().session.language);
    // PowerShell keeps what a failing script changed before it failed; a parse error ran nothing.
    if (outcome.parsed) {
      auto committed = transaction.value().commit();
      if (!committed.ok()) {
        outcome.err += committed.error() + "\r\n";
        outcome.exit_code = 1;
      }
    }
    // Both streams in the console's code page: Console.Out and Console.Error share its encoding.
    write_all(stdout, winsim::pwsh::in_console_code_page(outcome.out, code_page));
    write_all(stderr, winsim::pwsh::in_console_code_page(outcome.err, code_page));
  }
  (void)winsim::append_journal(script, outcome.exit_code);
  return outcome;
}

// A line of standard input without its line end; false at the end of the input.
bool read_line(std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::getc(stdin)) != EOF) {
    any = true;
    if (c == '\n') {
      break;
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return any;
}

// A statement left open at the line's end (an unclosed brace, parenthesis or string): the
// console host reads on, and runs the lines once an empty line ends the statement, as its
// prompt does (PowerShell/PowerShell#3223, #21644).
bool is_incomplete(const std::string& text) {
  return winsim::pwsh::ends_inside_statement(text);
}

// `-Command -`: each complete line runs as it arrives, in one session, so variables set by one
// line are there for the next (PowerShell/PowerShell#21808). An error ends only its line; `exit N`
// ends the process with N; at the end of the input the process exits 1 when the last line
// failed, else 0 (PowerShell 7 as 5.1: `"a"` then `Get-Item /nope` on standard input exits 1).
int run_standard_input(const winsim::pwsh::HostServices& host) {
  winsim::pwsh::SessionState session;
  int status = 0;
  std::string pending;
  std::string line;
  while (read_line(line)) {
    if (!pending.empty()) {
      if (!line.empty()) {
        pending += "\n" + line;
        continue;
      }
    } else if (line.empty()) {
      continue;
    } else if (is_incomplete(line)) {
      pending = line;
      continue;
    }
    const std::string script = pending.empty() ? line : pending;
    pending.clear();
    const auto outcome = run_once(script, session, host);
    if (outcome.exited) {
      return outcome.exit_code;
    }
    status = outcome.exit_code == 0 ? 0 : 1;
  }
  if (!pending.empty()) {
    const auto outcome = run_once(pending, session, host);
    status = outcome.exited ? outcome.exit_code : (outcome.exit_code == 0 ? 0 : 1);
  }
  return status;
}

int run(const std::vector<std::string>& arguments) {
  auto command_line = winsim::pwsh::parse_command_line(arguments);
  if (!command_line.ok()) {
    write_all(stderr, command_line.error() + "\n");
    return winsim::pwsh::kUsageExitCode;
  }
  const winsim::pwsh::HostServices host = host_services();
  if (command_line.value().from_standard_input) {
    return run_standard_input(host);
  }
  winsim::pwsh::SessionState session;
  return run_once(command_line.value().script, session, host).exit_code;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over as UTF-16: taken as UTF-8, the script's text arrives as on
// Linux. Output goes out byte for byte, as the scripts' CR LF line ends are already in it.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(zyne::platform::win32::to_utf8(argv[i]));
  }
  return run(arguments);
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
