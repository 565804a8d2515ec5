// What run_powershell adds to starting a process: pipes, reading both streams, decoding and
// trimming. Measured against a bare posix_spawnp + waitpid of the same child with the same
// arguments; the child (the test `powershell`) exits at once without output.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dedada/powershell_runner.h"
#include "timing.h"

namespace {

const std::string kScript = "fake: exit 0";

void bare_spawn_and_wait() {
  std::vector<std::string> args = {
      "powershell", "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
      "-Command",   kScript};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "powershell", nullptr, nullptr, argv.data(), environ) != 0) {
    std::abort();
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

void run_trivial_script() {
  const zyne::Result<std::string> result = zyne::dedada::run_powershell(kScript);
  if (!result) {
    std::abort();
  }
}

void BM_BareSpawnAndWait(benchmark::State& state) {
  for (auto _ : state)
    bare_spawn_and_wait();
}
BENCHMARK(BM_BareSpawnAndWait)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RunPowershellTrivial(benchmark::State& state) {
  for (auto _ : state)
    run_trivial_script();
}
BENCHMARK(BM_RunPowershellTrivial)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both in turns within one benchmark, so that drift in the machine's load hits both alike. The
// counter "ratio" is the median time of the runner over the median time of the bare spawn: medians,
// because one stall of a busy machine would otherwise swing the figure.
void BM_RunnerOverheadRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> bare;
  std::vector<double> runner;
  bool runner_first = false;
  for (auto _ : state) {
    runner_first = !runner_first;
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_runner = (turn == 0) == runner_first;
      const auto start = Clock::now();
      is_runner ? run_trivial_script() : bare_spawn_and_wait();
      const std::chrono::duration<double> took = Clock::now() - start;
      (is_runner ? runner : bare).push_back(took.count());
    }
  }
  state.counters["ratio"] = zyne::bench::median(runner) / zyne::bench::median(bare);
}
BENCHMARK(BM_RunnerOverheadRatio)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
