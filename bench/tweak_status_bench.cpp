// tweak_status as the window thread runs it: one read and parse of applied.json holding every
// tweak of the table (57 members), under the store's lock.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "dedada/applied_store.h"
#include "dedada/journal.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_table.h"
#include "platform/platform.h"

void prepare_tweak_status_bench() {
  bool applied = true;
  for (const zyne::dedada::TweakEntry& entry : zyne::dedada::tweak_table()) {
    static_cast<void>(zyne::dedada::set_applied(entry.id, applied));
    applied = !applied;
  }
}

namespace {

void BM_TweakStatus(benchmark::State& state) {
  const std::size_t members = zyne::dedada::load_applied().size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(zyne::dedada::tweak_status("nagle_off"));
  }
  state.counters["members"] = static_cast<double>(members);
}
BENCHMARK(BM_TweakStatus)->Unit(benchmark::kMicrosecond);

}  // namespace

// The window thread's longest tweak_status while another thread appends to the journal and rolls
// it past kJournalRollBytes (each roll and each forced append holds the store's lock), against
// the median of the same calls with nothing else going on. Counters: "max_us" while rolling,
// "quiet_median_us", "rolls" seen.
namespace {

// The machine's journal, where append_journal writes it and rolls it.
std::filesystem::path journal_folder() {
  const zyne::Result<std::filesystem::path> folder = zyne::platform::machine_data_dir();
  if (!folder) {
    std::abort();
  }
  return folder.value();
}

void BM_TweakStatusWhileTheJournalRolls(benchmark::State& state) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  zyne::dedada::JournalEntry line;
  line.entry = "0123456789abcdef";
  line.time = "2027-01-03T12:00:00Z";
  line.action = zyne::dedada::JournalAction::kRevert;
  line.ids = {"nagle_off"};
  line.outcome = std::string(8000, 'x');  // a long error text: few appends to a roll
  const auto one_call = [] {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(zyne::dedada::tweak_status("nagle_off"));
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  std::vector<double> quiet;
  for (int i = 0; i < 2000; ++i) {
    quiet.push_back(one_call());
  }
  std::sort(quiet.begin(), quiet.end());
  double longest = 0;
  int rolls = 0;
  for (auto _ : state) {
    std::atomic<bool> rolling = true;
    std::thread appender([&] {
      for (int i = 0; i < 3 * static_cast<int>(zyne::dedada::kJournalRollBytes / 8000); ++i) {
        static_cast<void>(zyne::dedada::append_journal(line));
      }
      rolling = false;
    });
    auto old_time = fs::file_time_type();
    while (rolling) {
      longest = std::max(longest, one_call());
      std::error_code none;
      const auto rolled = fs::last_write_time(journal_folder() / "journal.1.jsonl", none);
      if (!none && rolled != old_time) {
        old_time = rolled;
        ++rolls;
      }
    }
    appender.join();
  }
  state.counters["max_us"] = longest;
  state.counters["quiet_median_us"] = quiet[quiet.size() / 2];
  state.counters["rolls"] = rolls;
}
BENCHMARK(BM_TweakStatusWhileTheJournalRolls)->UseRealTime()->Iterations(1);

}  // namespace
