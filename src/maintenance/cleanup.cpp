#include "maintenance/cleanup.h"

#include <limits>

#include "dedada/journaled_actions.h"
#include "maintenance/cleanup_table.h"
#include "maintenance/strict_number.h"

namespace zyne::maintenance {

std::uint64_t folder_size_mb(std::string_view folder, const dedada::ScriptRunner& run) {
  const Result<std::string> printed = run(folder_size_script(folder));
  return printed ? parse_u64_or_zero(printed.value()) : 0;
}

CleanupResult run_cleanup(const std::vector<std::string>& ids, const dedada::ScriptRunner& run) {
  CleanupResult result;
  for (const CleanupAction* action : known_cleanup_actions(ids)) {
    std::uint64_t measured = 0;
    for (std::string_view folder : action->measured_folders) {
      measured = add_saturating(measured, folder_size_mb(folder, run));
    }
    // The script's outcome is dropped: what was measured counts even when the script fails.
    static_cast<void>(run(action->script));
    result.freed_mb = add_saturating(result.freed_mb, measured);
  }
  return result;
}

CleanupResult journaled_cleanup(const std::vector<std::string>& ids,
                                const std::optional<std::string>& group,
                                const dedada::ScriptRunner& run) {
  const CleanupResult result = run_cleanup_in_one_run(ids, run);
  std::vector<std::string> known;
  for (const CleanupAction* action : known_cleanup_actions(ids)) {
    known.emplace_back(action->id);
  }
  if (known.empty()) {
    return result;
  }
  dedada::JournalEntry line = dedada::journal_line(dedada::JournalAction::kCleanup,
                                                   std::move(known), group, Result<void>());
  // The size script rounds to whole megabytes, PowerShell's 1MB.
  constexpr std::uint64_t kMegabyte = 1u << 20;
  line.freed_bytes = result.freed_mb > std::numeric_limits<std::uint64_t>::max() / kMegabyte
                         ? std::numeric_limits<std::uint64_t>::max()
                         : result.freed_mb * kMegabyte;
  dedada::journal_after_change(line);
  return result;
}

CleanupResult run_cleanup(const std::vector<std::string>& ids) {
  return run_cleanup(ids, dedada::run_powershell);
}

}  // namespace zyne::maintenance
