#include "maintenance/restore_point.h"

#include <initializer_list>
#include <string_view>

#include "dedada/journaled_actions.h"
#include "dedada/script_templates.h"

namespace zyne::maintenance {

std::string restore_point_script() {
  const std::string ensure_key = dedada::ensure_key_step_for("$sr");
  const std::initializer_list<std::string_view> lines = {
      R"(Enable-ComputerRestore -Drive "C:\" -ErrorAction SilentlyContinue)",
      R"($sr = 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\SystemRestore')",
      ensure_key,
      "Set-ItemProperty -Path $sr -Name 'SystemRestorePointCreationFrequency' -Value 0 -Type "
      "DWord -Force",
      R"(Checkpoint-Computer -Description "ZYNE Zazevi" -RestorePointType "MODIFY_SETTINGS")",
  };
  std::string script = "\n";
  for (std::string_view line : lines) {
    script += "        ";
    script += line;
    script += '\n';
  }
  script += "    ";
  return script;
}

Result<void> create_restore_point(const dedada::ScriptRunner& run) {
  const Result<std::string> outcome = run(restore_point_script());
  if (!outcome) {
    return Error{outcome.error()};
  }
  return {};
}

Result<void> journaled_restore_point(const std::optional<std::string>& group,
                                     const dedada::ScriptRunner& run) {
  Result<void> outcome = create_restore_point(run);
  dedada::journal_after_change(
      dedada::journal_line(dedada::JournalAction::kRestorePoint, {}, group, outcome));
  return outcome;
}

Result<void> create_restore_point() {
  return create_restore_point(dedada::run_powershell);
}

}  // namespace zyne::maintenance
