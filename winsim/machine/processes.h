#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

struct Process {
  std::string name;  // without ".exe", as Get-Process shows it
  std::uint32_t pid = 0;
  // The Terminal Services session (Process.SessionId): 0 for services, 1 for the signed-in user,
  // another number for another user signed in on the same PC (fast user switching).
  std::uint32_t session_id = 1;
};

// The simulated powershell.exe itself ($PID, "the process identifier of the process that is
// hosting the current PowerShell session": about_Automatic_Variables): it runs in the signed-in
// user's session, as the elevated program that starts it does (elevation keeps the session; a
// consent prompt's elevated process runs on the user's desktop, no source found for the session
// number itself).
inline constexpr std::uint32_t kPowerShellPid = 8888;

class Processes {
 public:
  std::vector<Process> running;
  std::uint32_t next_pid = 1000;
  std::uint64_t explorer_restarts = 0;

  std::vector<Process> find(std::string_view name) const;  // case-insensitive, wildcards allowed

  // Stop-Process -Name / -Id: ends every matching process and answers how many. Windows starts
  // the shell (explorer) of that session again by itself (Winlogon's AutoRestartShell DWORD 1 under
  // HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon, "auto restart the shell if it
  // crashes or shuts down": MISP regripper winlogon object; no Microsoft page found), so
  // explorer comes back in the same session under a new id and explorer_restarts grows.
  std::size_t stop_by_name(std::string_view name);
  std::size_t stop_by_id(std::uint32_t pid);

 private:
  std::size_t stop_if(const std::function<bool(const Process&)>& hit);
};

}  // namespace winsim
