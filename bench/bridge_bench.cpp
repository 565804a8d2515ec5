// The bridge's own cost for a synchronous command: look-up, argument decoding, answer encoding.
// The handler does nothing, so only the bridge is measured.

#include <benchmark/benchmark.h>

#include "host/bridge/command_bridge.h"
#include "host/bridge/command_table.h"
#include "host/bridge/wire_json.h"
#include "host/headless/request_line.h"

namespace {

using namespace zyne::host;

std::shared_ptr<const CommandTable> table_with_idle_handlers() {
  const ArgSpec id{"id", ArgKind::kText};
  const auto idle = [](const Arguments&) -> HandlerResult { return wire::null(); };
  return std::make_shared<const CommandTable>(std::vector<Command>{
      {"get_system_info", {}, RunsOn::kPool, idle},
      {"get_live_stats", {}, RunsOn::kPool, idle},
      {"tweak_status",
       {id},
       RunsOn::kCaller,
       [](const Arguments& args) -> HandlerResult {
         return wire::boolean(args.text(0).size() == 9);
       }},
      {"apply_tweak", {id}, RunsOn::kPool, idle},
      {"revert_tweak", {id}, RunsOn::kPool, idle},
      {"run_cleanup", {{"ids", ArgKind::kTextList}}, RunsOn::kPool, idle},
      {"create_restore_point", {}, RunsOn::kPool, idle},
  });
}

// Arguments as the window hands them over: already a JSON value.
void BM_BridgeSyncDecodeEncode(benchmark::State& state) {
  CommandBridge bridge(table_with_idle_handlers(), 1);
  const nlohmann::json args = {{"id", "nagle_off"}};
  Answer last;
  for (auto _ : state) {
    bridge.dispatch("tweak_status", args, [&last](Answer answer) { last = std::move(answer); });
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_BridgeSyncDecodeEncode);

// The whole headless path of one line: JSON text in, answer line out.
void BM_BridgeSyncFromRequestLine(benchmark::State& state) {
  CommandBridge bridge(table_with_idle_handlers(), 1);
  const std::string line = R"({"id":17,"cmd":"tweak_status","args":{"id":"nagle_off"}})";
  std::string out;
  for (auto _ : state) {
    zyne::Result<headless::Request> request = headless::parse_request_line(line);
    bridge.dispatch(request.value().command, request.value().args, [&out, &request](Answer answer) {
      out = headless::answer_line(request.value().id, answer);
    });
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BridgeSyncFromRequestLine);

void BM_WireEncodeSystemInfo(benchmark::State& state) {
  zyne::maintenance::SystemInfo info{"Windows 11 (26200)",
                                     "AMD Ryzen 7 5800X 8-Core Processor",
                                     "NVIDIA GeForce RTX 3070",
                                     31.9,
                                     12.4,
                                     231,
                                     5,
                                     12.3f};
  for (auto _ : state) {
    std::string text = wire::encode(info);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_WireEncodeSystemInfo);

}  // namespace
