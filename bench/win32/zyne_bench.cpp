// The Windows benchmark (Google Benchmark has no mingw build here, so a small harness of its own):
//  - what run_powershell adds to starting a process, against a bare CreateProcessW + wait of the
//    same powershell.exe with the same command line, both in turns so drift hits both alike, as
//    the median of each over the median of the bare start;
//  - tweak_status on an applied.json that holds every tweak of the table.
// Run it in a Wine prefix whose system folder holds the test `powershell` (see README.md).

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dedada/applied_store.h"
#include "dedada/powershell_runner.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_table.h"
#include "platform/win32/system_programs.h"
#include "platform/win32/wide_text.h"
#include "platform/windows_command_line.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kScript = "fake: exit 0";

double microseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void bare_start_and_wait(const std::wstring& path, const std::wstring& command_line) {
  std::wstring line = command_line;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &started)) {
    std::fprintf(stderr, "cannot start %ls\n", path.c_str());
    std::exit(1);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

void run_trivial_script() {
  if (!zyne::dedada::run_powershell(kScript)) {
    std::fprintf(stderr, "run_powershell failed\n");
    std::exit(1);
  }
}

void runner_overhead(int rounds) {
  const std::wstring path = zyne::platform::win32::resolve_program("powershell").value();
  const std::vector<std::string> args = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                         "Bypass",     "-Command",        kScript};
  const std::wstring command_line = zyne::platform::win32::to_wide(
      zyne::platform::windows_command_line(zyne::platform::win32::to_utf8(path), args));
  std::vector<double> bare;
  std::vector<double> runner;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    bare_start_and_wait(path, command_line);
    bare.push_back(microseconds_since(start));
    start = Clock::now();
    run_trivial_script();
    runner.push_back(microseconds_since(start));
  }
  std::printf(
      "runner_overhead  bare_median_us=%.0f  runner_median_us=%.0f  ratio=%.3f  rounds=%d\n",
      median(bare), median(runner), median(runner) / median(bare), rounds);
}

void tweak_status_time(int calls) {
  bool applied = true;
  for (const zyne::dedada::TweakEntry& entry : zyne::dedada::tweak_table()) {
    zyne::dedada::set_applied(entry.id, applied);
    applied = !applied;
  }
  const std::size_t members = zyne::dedada::load_applied().size();
  std::vector<double> batches;
  for (int batch = 0; batch < 10; ++batch) {
    const Clock::time_point start = Clock::now();
    int answered_true = 0;
    for (int i = 0; i < calls / 10; ++i) {
      answered_true += zyne::dedada::tweak_status("nagle_off") ? 1 : 0;
    }
    batches.push_back(microseconds_since(start) / (calls / 10));
    if (answered_true < 0) {
      std::abort();  // keeps the calls from being optimised away
    }
  }
  std::printf("tweak_status  median_us=%.2f  members=%zu  calls=%d\n", median(batches), members,
              calls);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
  runner_overhead(rounds);
  tweak_status_time(2000);
  return 0;
}
