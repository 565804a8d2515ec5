#include "maintenance/restore_point.h"

#include <initializer_list>
#include <string_view>

#include "dedada/journaled_actions.h"
#include "dedada/script_templates.h"

namespace zyne::maintenance {

namespace {

// Sets `variable` to the newest restore point's sequence number, 0 when there is none.
std::string newest_point_into(std::string_view variable) {
  const std::string v(variable);
  return v + " = 0; foreach ($zp in @(Get-ComputerRestorePoint -ErrorAction SilentlyContinue)) " +
         "{ if ($zp.SequenceNumber -gt " + v + ") { " + v + " = $zp.SequenceNumber } }";
}

}  // namespace

std::string restore_point_script() {
  const std::string ensure_key = dedada::ensure_key_step_for("$sr");
  const std::string newest_before = newest_point_into("$zn");
  const std::string newest_after = newest_point_into("$zm");
  // The frequency goes back to what it was (absent, or its number) once the point is made, so no
  // other program is left without Windows' once-a-day limit. Windows skips a point silently
  // within that limit and when System Protection is off: only a newer point afterwards is success.
  const std::initializer_list<std::string_view> lines = {
      R"($zd = $env:SystemDrive + '')",
      R"(Enable-ComputerRestore -Drive $zd -ErrorAction SilentlyContinue)",
      R"($sr = 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\SystemRestore')",
      ensure_key,
      "$zf = (Get-ItemProperty -Path $sr).SystemRestorePointCreationFrequency",
      newest_before,
      "Set-ItemProperty -Path $sr -Name 'SystemRestorePointCreationFrequency' -Value 0 -Type "
      "DWord -Force",
      "$ze = $null; try { Checkpoint-Computer -Description \"ZYNE Zazevi\" -RestorePointType "
      "\"MODIFY_SETTINGS\" -ErrorAction Stop } catch { $ze = \"$_\" }",
      "if ($null -eq $zf) { Remove-ItemProperty -Path $sr -Name "
      "'SystemRestorePointCreationFrequency' } else { Set-ItemProperty -Path $sr -Name "
      "'SystemRestorePointCreationFrequency' -Value $zf -Type DWord -Force }",
      "if ($ze) { throw $ze }",
      newest_after,
      "if ($zm -le $zn) { throw 'Windows made no new "
      "restore point: System Protection may be off for drive '+$zd+', or a restore point was "
      "made too recently' }",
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
