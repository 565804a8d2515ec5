// tweak_status as the window thread runs it: one read and parse of applied.json holding every
// tweak of the table (57 members), under the store's lock.

#include <benchmark/benchmark.h>

#include "dedada/applied_store.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_table.h"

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
