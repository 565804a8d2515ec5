// Fuzz target: any bytes as one zyne-headless request line. Whatever comes in, exactly one answer
// line goes out, and it is valid JSON: {"id":...,"ok":...} or {"id":...,"err":"..."}.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/bridge/command_bridge.h"
#include "host/bridge/command_table.h"
#include "host/bridge/wire_json.h"
#include "host/headless/request_line.h"

namespace {

using namespace zyne::host;

// The program's command shapes, all answered on the calling thread so one input is one run.
std::shared_ptr<const CommandTable> command_shapes() {
  const ArgSpec id{"id", ArgKind::kText};
  const auto none = [](const Arguments&) -> HandlerResult { return wire::null(); };
  return std::make_shared<const CommandTable>(std::vector<Command>{
      {"get_system_info", {}, RunsOn::kCaller, none},
      {"get_live_stats", {}, RunsOn::kCaller, none},
      {"tweak_status",
       {id},
       RunsOn::kCaller,
       [](const Arguments& args) -> HandlerResult { return wire::text(args.text(0)); }},
      {"apply_tweak",
       {id},
       RunsOn::kCaller,
       [](const Arguments& args) -> HandlerResult {
         return zyne::Error{"unknown tweak: " + args.text(0)};
       }},
      {"run_cleanup",
       {{"ids", ArgKind::kTextList}},
       RunsOn::kCaller,
       [](const Arguments& args) -> HandlerResult {
         return wire::encode(zyne::maintenance::CleanupResult{args.text_list(0).size()});
       }},
  });
}

void check_is_json_object(const std::string& line) {
  const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("id") ||
      parsed.contains("ok") == parsed.contains("err")) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CommandBridge bridge(command_shapes(), 1);
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  zyne::Result<headless::Request> request = headless::parse_request_line(line);
  if (!request) {
    check_is_json_object(headless::bad_request_line(request.error()));
    return 0;
  }
  int answers = 0;
  bridge.dispatch(request.value().command, request.value().args, [&](Answer answer) {
    ++answers;
    check_is_json_object(headless::answer_line(request.value().id, answer));
  });
  if (answers != 1) {
    std::abort();
  }
  return 0;
}
