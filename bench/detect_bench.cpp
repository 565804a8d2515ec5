// detect_tweaks for all 57 tweaks, against the cost of starting PowerShell once: the stand-in
// `powershell` running every check against a simulated PC, beside the stand-in's own start with an
// empty script and the bare start of real PowerShell 7 (when installed), all in turns within one
// benchmark so that the machine's load hits each alike. Counters: the median of detect_tweaks over
// the median of each start ("x_standin_start", "x_pwsh_start").

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dedada/powershell_runner.h"
#include "dedada/tweak_detection.h"
#include "platform/platform.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

// PATH with the stand-in first and a simulated PC of its own, for the benchmark's scope.
class StandInScope {
 public:
  StandInScope()
      : old_path_(std::getenv("PATH") ? std::getenv("PATH") : ""),
        root_(fs::temp_directory_path() / ("zyne-detect-bench-" + std::to_string(::getpid()))) {
    setenv("PATH", (std::string(STAND_IN_DIR) + ":" + old_path_).c_str(), 1);
    setenv("WINSIM_ROOT", root_.c_str(), 1);
  }
  ~StandInScope() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("WINSIM_ROOT");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  StandInScope(const StandInScope&) = delete;
  StandInScope& operator=(const StandInScope&) = delete;

 private:
  std::string old_path_;
  fs::path root_;
};

using zyne::bench::median;
using zyne::bench::seconds_of;

void detect_all() {
  auto detected = zyne::dedada::detect_tweaks(std::nullopt);
  if (!detected || detected.value().size() != 57) {
    std::abort();
  }
}

void stand_in_start() {
  if (!zyne::dedada::run_powershell("")) {
    std::abort();
  }
}

void pwsh_start() {
  auto child = zyne::platform::run_child(
      PWSH_BINARY, {"-NoLogo", "-NoProfile", "-NonInteractive", "-Command", "$null"});
  if (!child || child.value().exit_code != 0) {
    std::abort();
  }
}

void BM_DetectAllTweaks(benchmark::State& state) {
  StandInScope scope;
  stand_in_start();  // seeds the simulated PC outside the measurement
  const bool with_pwsh = std::string(PWSH_BINARY).size() > 0 && fs::exists(PWSH_BINARY);
  std::vector<double> detect;
  std::vector<double> start;
  std::vector<double> pwsh;
  for (auto _ : state) {
    detect.push_back(seconds_of(detect_all));
    start.push_back(seconds_of(stand_in_start));
    if (with_pwsh) {
      pwsh.push_back(seconds_of(pwsh_start));
    }
  }
  state.counters["detect_ms"] = median(detect) * 1000;
  state.counters["standin_start_ms"] = median(start) * 1000;
  state.counters["x_standin_start"] = median(detect) / median(start);
  if (with_pwsh) {
    state.counters["pwsh_start_ms"] = median(pwsh) * 1000;
    state.counters["x_pwsh_start"] = median(detect) / median(pwsh);
  }
}
BENCHMARK(BM_DetectAllTweaks)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
