// The program's commands as rows: name, arguments, thread, handler. Each handler adapts one
// function of the tweak engine or of maintenance to the wire; those functions never see JSON.

#include "dedada/change_preview.h"
#include "dedada/flow_sessions.h"
#include "dedada/journal_history.h"
#include "dedada/journaled_actions.h"
#include "dedada/language_mode.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_resources.h"
#include "dedada/tweak_table.h"
#include "host/bridge/command_bridge.h"
#include "host/bridge/command_table.h"
#include "host/bridge/journal_wire.h"
#include "host/bridge/profile_wire.h"
#include "host/bridge/wire_json.h"
#include "host/profile_files/profile_commands.h"
#include "maintenance/cleanup.h"
#include "maintenance/recycle_bin_size.h"
#include "maintenance/restore_point.h"
#include "maintenance/system_info.h"
#include "platform/platform.h"

namespace zyne::host {
namespace {

HandlerResult null_or_error(const Result<void>& result) {
  if (!result) {
    return Error{result.error()};
  }
  return wire::null();
}

// {"id":"state",...} in the order detected.
HandlerResult detected_states(const Result<std::vector<dedada::DetectedTweak>>& detected) {
  if (!detected) {
    return Error{detected.error()};
  }
  std::string json = "{";
  for (const dedada::DetectedTweak& tweak : detected.value()) {
    if (json.size() > 1) {
      json += ',';
    }
    wire::append_text(json, tweak.id);
    json += ':';
    wire::append_text(json, dedada::tweak_state_name(tweak.state));
  }
  return json + "}";
}

// {"apply":...,"revert":...,"check":...} from the compiled-in table.
HandlerResult scripts_of(std::string_view id) {
  const dedada::TweakScripts* scripts = dedada::tweak_scripts(id);
  if (scripts == nullptr) {
    return Error{"unknown tweak: " + std::string(id)};
  }
  std::string json = "{\"apply\":";
  wire::append_text(json, scripts->apply);
  json += ",\"revert\":";
  wire::append_text(json, scripts->revert);
  json += ",\"check\":";
  wire::append_text(json, scripts->check);
  return json + "}";
}

// {"program_user":...,"desktop_user":...,"differs":...,"per_user_tweaks":[...]}: which account
// the program changes settings of, and which tweaks change that account's own settings rather
// than the machine's (in table order).
HandlerResult accounts_of(const platform::SessionAccounts& accounts) {
  std::string json = "{\"program_user\":";
  wire::append_text(json, accounts.program_user);
  json += ",\"desktop_user\":";
  if (accounts.desktop_user) {
    wire::append_text(json, *accounts.desktop_user);
  } else {
    json += wire::null();
  }
  json += ",\"differs\":" + wire::boolean(accounts.differs) + ",\"per_user_tweaks\":[";
  bool first = true;
  for (const dedada::TweakEntry& entry : dedada::tweak_table()) {
    if (entry.per_user) {
      json += first ? "" : ",";
      wire::append_text(json, entry.id);
      first = false;
    }
  }
  return json + "]}";
}

// history's `offset` and `limit`: decimal digits, or the default when absent.
Result<std::size_t> page_number(const Arguments& args, std::size_t index, std::string_view key,
                                std::size_t fallback) {
  const std::optional<std::string> text = args.optional_text(index);
  if (!text) {
    return fallback;
  }
  std::size_t number = 0;
  for (char c : *text) {
    if (c < '0' || c > '9' || number > 1'000'000'000) {
      return Error{"invalid args `" + std::string(key) +
                   "` for command `history`: expected decimal digits, found \"" + *text + "\""};
    }
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (text->empty()) {
    return Error{"invalid args `" + std::string(key) +
                 "` for command `history`: expected decimal digits, found \"\""};
  }
  return number;
}

HandlerResult history_page(const Arguments& args) {
  const Result<std::size_t> offset = page_number(args, 0, "offset", 0);
  if (!offset) {
    return Error{offset.error()};
  }
  const Result<std::size_t> limit = page_number(args, 1, "limit", 200);
  if (!limit) {
    return Error{limit.error()};
  }
  dedada::HistoryPage page = dedada::journal_history(offset.value(), limit.value());
  page.language_mode_note = dedada::language_mode_note();
  return wire::encode(page);
}

}  // namespace

std::shared_ptr<const CommandTable> program_commands() {
  return program_commands(no_file_dialogs());
}

std::shared_ptr<const CommandTable> program_commands(FileDialogs dialogs) {
  const ArgSpec id{"id", ArgKind::kText};
  const ArgSpec ids{"ids", ArgKind::kTextList};
  const ArgSpec optional_ids{"ids", ArgKind::kTextList, true};
  // A flow's group id from begin_flow: every change of the flow carries it into the journal.
  const ArgSpec group{"group", ArgKind::kText, true};
  // Changes to one tweak, or to what several tweaks share, run one at a time in arrival order.
  const Touches tweak_changed = [](const Arguments& args) {
    return dedada::change_keys(args.text(0));
  };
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
       {id, group},
       RunsOn::kPool,
       [](const Arguments& args) {
         return null_or_error(dedada::journaled_apply(
             args.text(0), args.optional_text(1), dedada::runner_of_group(args.optional_text(1))));
       },
       tweak_changed},
      {"revert_tweak",
       {id, group},
       RunsOn::kPool,
       [](const Arguments& args) {
         return null_or_error(dedada::journaled_revert(
             args.text(0), args.optional_text(1), dedada::runner_of_group(args.optional_text(1))));
       },
       tweak_changed},
      {"run_cleanup",
       {ids, group},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         return wire::encode(
             maintenance::journaled_cleanup(args.text_list(0), args.optional_text(1),
                                            dedada::runner_of_group(args.optional_text(1))));
       }},
      {"create_restore_point",
       {group},
       RunsOn::kPool,
       [](const Arguments& args) {
         return null_or_error(maintenance::journaled_restore_point(
             args.optional_text(0), dedada::runner_of_group(args.optional_text(0))));
       }},
      // Reads the system, never the record: one PowerShell run for the whole set.
      {"detect_tweaks",
       {optional_ids},
       RunsOn::kPool,
       [](const Arguments& args) {
         return detected_states(dedada::detect_tweaks(args.optional_text_list(0)));
       }},
      // Answered from the compiled-in table, so it runs on the caller's thread.
      {"tweak_scripts",
       {id},
       RunsOn::kCaller,
       [](const Arguments& args) { return scripts_of(args.text(0)); }},
      // On the pool: naming an account may ask the domain controller.
      {"session_accounts",
       {},
       RunsOn::kPool,
       [](const Arguments&) { return accounts_of(platform::session_accounts()); }},
      // A flow's one snapshot run for the tweaks it will apply; the flow's scripts, this one
      // first, then run in one PowerShell until end_flow.
      {"begin_flow",
       {{"flow", ArgKind::kText}, ids},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         return wire::encode_group(dedada::begin_flow_in_session(args.text(0), args.text_list(1)));
       }},
      {"end_flow",
       {{"group", ArgKind::kText}},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         dedada::end_flow(args.text(0));
         return wire::null();
       }},
      // Reads up to two journal files of a few megabytes: kept off the window's thread.
      {"history",
       {{"offset", ArgKind::kText, true}, {"limit", ArgKind::kText, true}},
       RunsOn::kPool,
       history_page},
      // `entry`: the apply line whose prior the page showed; undo refuses another one.
      {"undo_tweak",
       {id, group, {"entry", ArgKind::kText, true}},
       RunsOn::kPool,
       [](const Arguments& args) {
         return null_or_error(dedada::undo_tweak(args.text(0), args.optional_text(1),
                                                 dedada::runner_of_group(args.optional_text(1)),
                                                 args.optional_text(2)));
       },
       tweak_changed},
      {"undo_info",
       {optional_ids},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         return wire::encode(dedada::undo_info(args.optional_text_list(0)));
       }},
      // Only the record changes: the PC stays as another program or the user left it.
      {"keep_as_is",
       {id},
       RunsOn::kPool,
       [](const Arguments& args) { return null_or_error(dedada::keep_as_is(args.text(0))); }},
      // Read-only looks before a change, for the page to say what it will change or lose.
      {"preview_changes",
       {ids},
       RunsOn::kPool,
       [](const Arguments& args) -> HandlerResult {
         const auto previews = dedada::preview_changes(args.text_list(0), dedada::run_powershell);
         if (!previews) {
           return Error{previews.error()};
         }
         return wire::encode(previews.value());
       }},
      {"recycle_bin_size",
       {},
       RunsOn::kPool,
       [](const Arguments&) -> HandlerResult {
         return "{\"bytes\":" +
                std::to_string(maintenance::recycle_bin_bytes(dedada::run_powershell)) + "}";
       }},
      // Both wait for the user in the system's dialog, so they hold a worker, never the window.
      {"save_profile",
       {{"profile", ArgKind::kText}},
       RunsOn::kPool,
       [dialogs](const Arguments& args) -> HandlerResult {
         const Result<std::optional<std::string>> saved = save_profile(args.text(0), dialogs);
         if (!saved) {
           return Error{saved.error()};
         }
         if (!saved.value()) {
           return wire::boolean(false);
         }
         // The file's own name, for the page to say where the profile went.
         std::string answer;
         wire::append_text(answer, *saved.value());
         return answer;
       }},
      {"open_profile",
       {},
       RunsOn::kPool,
       [dialogs](const Arguments&) -> HandlerResult {
         const Result<std::optional<fleet::Profile>> opened = open_profile(dialogs);
         if (!opened) {
           return Error{opened.error()};
         }
         return opened.value() ? wire::encode(*opened.value()) : wire::null();
       }},
  });
}

}  // namespace zyne::host
