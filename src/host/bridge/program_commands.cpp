// The program's seven commands as rows: name, arguments, thread, handler. Each handler adapts one
// function of the tweak engine or of maintenance to the wire; those functions never see JSON.

#include "dedada/tweak_actions.h"
#include "host/bridge/command_bridge.h"
#include "host/bridge/command_table.h"
#include "host/bridge/wire_json.h"
#include "maintenance/cleanup.h"
#include "maintenance/restore_point.h"
#include "maintenance/system_info.h"

namespace zyne::host {
namespace {

HandlerResult null_or_error(const Result<void>& result) {
  if (!result) {
    return Error{result.error()};
  }
  return wire::null();
}

}  // namespace

std::shared_ptr<const CommandTable> program_commands() {
  const ArgSpec id{"id", ArgKind::kText};
  const ArgSpec ids{"ids", ArgKind::kTextList};
  return std::make_shared<const CommandTable>(std::vector<Command>{
      {"get_system_info",
       {},
       RunsOn::kPool,
       [](const Arguments&) -> HandlerResult {
         return wire::encode(maintenance::get_system_info());
       }},
      {"get_live_stats",
       {},
       RunsOn::kPool,
       [](const Arguments&) -> HandlerResult {
         return wire::encode(maintenance::get_live_stats());
       }},
      // The one synchronous command: a small file read, answered on the window thread.
      {"tweak_status",
       {id},
       RunsOn::kCaller,
       [](const Arguments& args) -> HandlerResult {
         return wire::boolean(dedada::tweak_status(args.text(0)));
       }},
      {"apply_tweak",
       {id},
       RunsOn::kPool,
       [](const Arguments& args) { return null_or_error(dedada::apply_tweak(args.text(0))); }},
      {"revert_tweak",
       {id},
       RunsOn::kPool,
       [](const Arguments& args) { return null_or_error(dedada::revert_tweak(args.text(0))); }},
      {"run_cleanup",
       {ids},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         return wire::encode(maintenance::run_cleanup(args.text_list(0)));
       }},
      {"create_restore_point",
       {},
       RunsOn::kPool,
       [](const Arguments&) { return null_or_error(maintenance::create_restore_point()); }},
  });
}

}  // namespace zyne::host
