// What capturing the prior state costs the user: a single apply with its capture against the bare
// apply, and "Optimize now" (begin_flow, the restore point and the 37 recommended tweaks, each
// journaled) against the same flow with bare applies. Both run through the stand-in `powershell`
// on a simulated PC, each start slowed by a wrapper to the third of a second that Windows
// PowerShell takes (as the window tests do), with the two sides in turns within one benchmark so
// that the machine's load hits each alike. Counters: the ratio of the medians ("x_apply",
// "x_optimize", "x_one_process" for the flow in one PowerShell) and the medians themselves.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "dedada/flow_sessions.h"
#include "dedada/journaled_actions.h"
#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"
#include "dedada/tweak_actions.h"
#include "maintenance/cleanup.h"
#include "maintenance/restore_point.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;
using zyne::dedada::run_powershell;

constexpr std::string_view kWindowsPowerShellStart = "0.333";

// PATH with the slowed stand-in first, a simulated PC and a roaming folder of the benchmark's own.
class SlowStandIn {
 public:
  SlowStandIn()
      : old_path_(std::getenv("PATH") ? std::getenv("PATH") : ""),
        old_config_(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : ""),
        root_(fs::temp_directory_path() / ("zyne-journal-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "slowbin");
    const fs::path wrapper = root_ / "slowbin" / "powershell";
    std::ofstream(wrapper) << "#!/bin/sh\nsleep " << kWindowsPowerShellStart << "\nexec '"
                           << STAND_IN_DIR << "/powershell' \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    setenv("PATH", ((root_ / "slowbin").string() + ":" + old_path_).c_str(), 1);
    setenv("WINSIM_ROOT", (root_ / "pc").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    // Seeds the simulated PC once, outside every measurement; reset() brings this copy back.
    if (!run_powershell("")) {
      std::abort();
    }
    fs::copy(root_ / "pc", root_ / "pristine", fs::copy_options::recursive);
  }
  ~SlowStandIn() {
    setenv("PATH", old_path_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    unsetenv("WINSIM_ROOT");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  SlowStandIn(const SlowStandIn&) = delete;
  SlowStandIn& operator=(const SlowStandIn&) = delete;

  // The PC as seeded, no applied.json and no journal.
  void reset() const {
    fs::remove_all(root_ / "pc");
    fs::remove_all(root_ / "config");
    fs::copy(root_ / "pristine", root_ / "pc", fs::copy_options::recursive);
  }

 private:
  std::string old_path_;
  std::string old_config_;
  fs::path root_;
};

using zyne::bench::median;
using zyne::bench::seconds_of;

void must(const zyne::Result<void>& done) {
  if (!done) {
    std::abort();
  }
}

// The ids "Optimize now" applies, in its order: the page's recommended tweaks, read from the
// page's own catalogue.
std::vector<std::string> recommended_ids() {
  std::ifstream catalogue(PAGE_CATALOGUE);
  const std::regex row(R"(^\s*\['([a-z_]+)',.*'(safe|medium)', true\],\s*$)");
  std::vector<std::string> ids;
  for (std::string line; std::getline(catalogue, line);) {
    std::smatch found;
    if (std::regex_match(line, found, row)) {
      ids.push_back(found[1]);
    }
  }
  if (ids.size() != 37) {
    std::abort();
  }
  return ids;
}

void BM_ApplyWithPriorState(benchmark::State& state) {
  SlowStandIn stand_in;
  // The program detects PowerShell's language mode once a process, before its first apply.
  static_cast<void>(zyne::dedada::powershell_language_mode());
  std::vector<double> bare;
  std::vector<double> journaled;
  for (auto _ : state) {
    bare.push_back(
        seconds_of([] { must(zyne::dedada::apply_tweak("keyboard_fast", run_powershell)); }));
    must(zyne::dedada::revert_tweak("keyboard_fast", run_powershell));
    journaled.push_back(seconds_of([] {
      must(zyne::dedada::journaled_apply("keyboard_fast", std::nullopt, run_powershell));
    }));
    // Closes the prior state, so the next apply captures one again.
    must(zyne::dedada::journaled_revert("keyboard_fast", std::nullopt, run_powershell));
  }
  state.counters["bare_ms"] = median(bare) * 1000;
  state.counters["journaled_ms"] = median(journaled) * 1000;
  state.counters["x_apply"] = median(journaled) / median(bare);
}
BENCHMARK(BM_ApplyWithPriorState)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// "Optimize now" as the page runs it: begin_flow, the restore point, then each recommended tweak
// journaled, in separate processes or in the flow's one PowerShell.
void optimize_flow(const std::vector<std::string>& ids, bool one_process) {
  const std::string group =
      one_process ? zyne::dedada::begin_flow_in_session("optimize", ids, run_powershell)
                  : zyne::dedada::begin_flow("optimize", ids, run_powershell);
  const zyne::dedada::ScriptRunner run = one_process
                                             ? zyne::dedada::flow_runner(group, run_powershell)
                                             : zyne::dedada::ScriptRunner(run_powershell);
  must(zyne::maintenance::journaled_restore_point(group, run));
  for (const std::string& id : ids) {
    static_cast<void>(zyne::dedada::journaled_apply(id, group, run));
  }
  zyne::dedada::end_flow(group);
}

// Runs `first` and `second` once each per round on a fresh PC, each going first in every other
// round so that a drift in the machine's load meets both; answers their times.
std::pair<std::vector<double>, std::vector<double>> in_turns(benchmark::State& state,
                                                             const SlowStandIn& stand_in,
                                                             const std::function<void()>& first,
                                                             const std::function<void()>& second) {
  std::pair<std::vector<double>, std::vector<double>> times;
  bool first_first = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      stand_in.reset();
      if ((side == 0) == first_first) {
        times.first.push_back(seconds_of(first));
      } else {
        times.second.push_back(seconds_of(second));
      }
    }
    first_first = !first_first;
  }
  return times;
}

void BM_OptimizeNow(benchmark::State& state) {
  SlowStandIn stand_in;
  const std::vector<std::string> ids = recommended_ids();
  const auto bare_flow = [&] {
    must(zyne::maintenance::create_restore_point(run_powershell));
    for (const std::string& id : ids) {
      static_cast<void>(zyne::dedada::apply_tweak(id, run_powershell));
    }
  };
  const auto [bare, journaled] =
      in_turns(state, stand_in, bare_flow, [&] { optimize_flow(ids, false); });
  state.counters["bare_s"] = median(bare);
  state.counters["journaled_s"] = median(journaled);
  state.counters["x_optimize"] = median(journaled) / median(bare);
}
BENCHMARK(BM_OptimizeNow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same journaled "Optimize now" in the flow's one PowerShell against separate processes.
// Counters: "x_one_process" (the goal: at most 0.15), the medians. The PowerShell that tells the
// language mode, once per program, is started before the measurements.
void BM_OptimizeNowInOneProcess(benchmark::State& state) {
  SlowStandIn stand_in;
  const std::vector<std::string> ids = recommended_ids();
  static_cast<void>(zyne::dedada::powershell_language_mode());
  const auto [separate, one] = in_turns(
      state, stand_in, [&] { optimize_flow(ids, false); }, [&] { optimize_flow(ids, true); });
  state.counters["separate_s"] = median(separate);
  state.counters["one_process_s"] = median(one);
  state.counters["x_one_process"] = median(one) / median(separate);
}
BENCHMARK(BM_OptimizeNowInOneProcess)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// "Clean all" (the seven cleanup actions, journaled, as the page sends them) against one bare
// start of the slowed stand-in, and against the same actions step by step. Counters: "x_start"
// (the goal: at most 1.5), "x_steps" (clean all in one run against step by step), the medians.
void BM_CleanAll(benchmark::State& state) {
  SlowStandIn stand_in;
  const std::vector<std::string> ids = {"clean_temp",        "flush_dns",
                                        "clean_prefetch",    "clean_thumbnails",
                                        "clean_recycle_bin", "clean_windows_update",
                                        "clean_delivery_opt"};
  std::vector<double> start;
  std::vector<double> one_run;
  std::vector<double> steps;
  for (auto _ : state) {
    stand_in.reset();
    start.push_back(seconds_of([] { static_cast<void>(run_powershell("")); }));
    one_run.push_back(seconds_of([&] {
      static_cast<void>(zyne::maintenance::journaled_cleanup(ids, std::nullopt, run_powershell));
    }));
    stand_in.reset();
    steps.push_back(seconds_of(
        [&] { static_cast<void>(zyne::maintenance::run_cleanup(ids, run_powershell)); }));
  }
  state.counters["start_s"] = median(start);
  state.counters["clean_all_s"] = median(one_run);
  state.counters["steps_s"] = median(steps);
  state.counters["x_start"] = median(one_run) / median(start);
  state.counters["x_steps"] = median(one_run) / median(steps);
}
BENCHMARK(BM_CleanAll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
