// What History and a journaled change cost as the journal grows. `history(0, 50)` against a bare
// read of one page's worth of lines (the file of those 50 lines read and parsed), on journals of
// 1k, 10k and 30k lines and on one at the roll size; and a journaled apply and revert against the
// bare pair, on an empty journal and on one at the roll size. Through the stand-in `powershell` at
// its own speed, so that what the journal costs is not hidden behind PowerShell's start. Sides in
// turns, medians compared. Counters: "x_page_<n>" (the page against the bare read), "x_flat" (the
// slowest of the 1k, 10k and 30k pages against the fastest), "x_pair_empty", "x_pair_roll" and
// "x_roll_vs_empty" (what the journal's size adds to the pair). The journaled apply starts
// PowerShell twice (its prior-state capture, then the script), the bare one once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dedada/journal.h"
#include "dedada/journal_history.h"
#include "dedada/journaled_actions.h"
#include "dedada/powershell_runner.h"
#include "dedada/tweak_actions.h"
#include "platform/platform.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;
using zyne::bench::median;
using zyne::bench::seconds_of;
using zyne::dedada::run_powershell;

void must(bool done) {
  if (!done) {
    std::abort();
  }
}

// The stand-in first on PATH, a simulated PC and state folders of the benchmark's own.
class StandIn {
 public:
  StandIn()
      : old_path_(std::getenv("PATH") ? std::getenv("PATH") : ""),
        root_(fs::temp_directory_path() / ("zyne-history-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(root_);
    setenv("PATH", (std::string(STAND_IN_DIR) + ":" + old_path_).c_str(), 1);
    setenv("WINSIM_ROOT", (root_ / "pc").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    must(run_powershell("").ok());
  }
  ~StandIn() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("WINSIM_ROOT");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  fs::path journal() const { return zyne::platform::machine_data_dir().value() / "journal.jsonl"; }
  fs::path scratch() const { return root_ / "page.jsonl"; }

 private:
  std::string old_path_;
  fs::path root_;
};

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read(const fs::path& file) {
  return zyne::platform::read_regular_file(file, 1u << 26).bytes;
}

// The lines a real apply and revert of keyboard_fast write, again and again with fresh ids, up to
// `count` lines, or up to `bytes` when that is given.
std::string journal_of(const std::string& apply, const std::string& revert, std::size_t count,
                       std::size_t bytes = 0) {
  std::string text;
  for (std::size_t at = 0; bytes ? text.size() + apply.size() < bytes : at < count; ++at) {
    std::string line = at % 2 == 0 ? apply : revert;
    line.replace(line.find("\"entry\":\"") + 9, 16, zyne::dedada::new_entry_id());
    text += line;
  }
  return text;
}

struct RealLines {
  std::string apply;
  std::string revert;
};

RealLines real_lines(const StandIn& stand_in) {
  must(zyne::dedada::journaled_apply("keyboard_fast", std::nullopt, run_powershell).ok());
  must(zyne::dedada::journaled_revert("keyboard_fast", std::nullopt, run_powershell).ok());
  const std::string both = read(stand_in.journal());
  const std::size_t split = both.find('\n') + 1;
  return {both.substr(0, split), both.substr(split)};
}

// history(0, 50) against reading and parsing a file of its 50 lines, in turns.
double page_ratio(const StandIn& stand_in, const std::string& journal, double& page_seconds) {
  write(stand_in.journal(), journal);
  std::size_t cut = journal.size();
  for (int line = 0; line < 51; ++line) {
    cut = journal.rfind('\n', cut - 1);
  }
  write(stand_in.scratch(), journal.substr(cut + 1));
  must(zyne::dedada::journal_history(0, 50).entries.size() == 50);  // indexes the file once
  std::vector<double> page;
  std::vector<double> bare;
  for (int round = 0; round < 41; ++round) {
    page.push_back(
        seconds_of([] { benchmark::DoNotOptimize(zyne::dedada::journal_history(0, 50)); }));
    bare.push_back(seconds_of([&] {
      const auto bytes = zyne::platform::read_regular_file(stand_in.scratch(), 1u << 24);
      benchmark::DoNotOptimize(zyne::dedada::parse_journal(bytes.bytes));
    }));
  }
  page_seconds = median(page);
  return median(page) / median(bare);
}

void BM_HistoryPage(benchmark::State& state) {
  StandIn stand_in;
  const RealLines lines = real_lines(stand_in);
  for (auto _ : state) {
    double seconds[3] = {};
    state.counters["x_page_1k"] =
        page_ratio(stand_in, journal_of(lines.apply, lines.revert, 1000), seconds[0]);
    state.counters["x_page_10k"] =
        page_ratio(stand_in, journal_of(lines.apply, lines.revert, 10000), seconds[1]);
    state.counters["x_page_30k"] =
        page_ratio(stand_in, journal_of(lines.apply, lines.revert, 30000), seconds[2]);
    double roll_seconds = 0;
    state.counters["x_page_roll"] = page_ratio(
        stand_in, journal_of(lines.apply, lines.revert, 0, zyne::dedada::kJournalRollBytes - 4096),
        roll_seconds);
    state.counters["page_roll_us"] = roll_seconds * 1e6;
    state.counters["x_flat"] =
        *std::max_element(seconds, seconds + 3) / *std::min_element(seconds, seconds + 3);
  }
}
BENCHMARK(BM_HistoryPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A journaled apply and revert against the bare pair, in turns, on a journal of `journal`.
double pair_ratio(const StandIn& stand_in, const std::string& journal) {
  write(stand_in.journal(), journal);
  std::vector<double> bare;
  std::vector<double> journaled;
  for (int round = 0; round < 15; ++round) {
    bare.push_back(seconds_of([] {
      must(zyne::dedada::apply_tweak("keyboard_fast", run_powershell).ok());
      must(zyne::dedada::revert_tweak("keyboard_fast", run_powershell).ok());
    }));
    journaled.push_back(seconds_of([] {
      must(zyne::dedada::journaled_apply("keyboard_fast", std::nullopt, run_powershell).ok());
      must(zyne::dedada::journaled_revert("keyboard_fast", std::nullopt, run_powershell).ok());
    }));
  }
  return median(journaled) / median(bare);
}

void BM_JournaledPair(benchmark::State& state) {
  StandIn stand_in;
  const RealLines lines = real_lines(stand_in);
  for (auto _ : state) {
    const double empty = pair_ratio(stand_in, "");
    // Below the roll size by more than the rounds' lines, so no round rolls.
    const double full = pair_ratio(stand_in, journal_of(lines.apply, lines.revert, 0,
                                                        zyne::dedada::kJournalRollBytes - 65536));
    state.counters["x_pair_empty"] = empty;
    state.counters["x_pair_roll"] = full;
    state.counters["x_roll_vs_empty"] = full / empty;
  }
}
BENCHMARK(BM_JournaledPair)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
