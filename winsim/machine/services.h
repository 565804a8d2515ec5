#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

struct Machine;

// The start type lives where Windows keeps it: the DWORD `Start` under
// HKLM\SYSTEM\CurrentControlSet\Services\<name>, so `winsim reg get` and `sc.exe` agree.
enum class StartType { Boot = 0, System = 1, Automatic = 2, Manual = 3, Disabled = 4 };
enum class ServiceState { Stopped = 1, Running = 4 };

// sc.exe's names: "boot", "system", "auto", "demand", "disabled" ("delayed-auto" parses as auto).
std::optional<StartType> parse_sc_start_type(std::string_view text);
std::string_view sc_start_type_name(StartType type);        // as `sc qc` prints it: AUTO_START, ...
std::string_view start_type_label(StartType type);          // Get-Service's: Automatic, Manual, ...
std::string_view service_state_name(ServiceState state);    // STOPPED, RUNNING
std::string_view service_status_label(ServiceState state);  // Get-Service's: Stopped, Running

struct Service {
  std::string name;  // key name, e.g. "DiagTrack"
  std::string display_name;
  ServiceState state = ServiceState::Stopped;
};

// Outcomes named after the Win32 errors sc.exe and net report for them.
enum class ServiceStatus {
  Ok,
  NoSuchService,   // 1060 ERROR_SERVICE_DOES_NOT_EXIST
  Disabled,        // 1058 ERROR_SERVICE_DISABLED (start of a disabled service)
  AlreadyRunning,  // 1056 ERROR_SERVICE_ALREADY_RUNNING
  NotActive,       // 1062 ERROR_SERVICE_NOT_ACTIVE (stop of a stopped service)
  AccessDenied,    // 5 ERROR_ACCESS_DENIED (a protected service, also for an administrator)
};
int win32_error_code(ServiceStatus status);  // 0 for Ok

// Case-insensitive lookup by key name.
const Service* find_service(const Machine& machine, std::string_view name);
std::optional<StartType> service_start_type(const Machine& machine, std::string_view name);
// A service launched protected (a `LaunchProtected` DWORD of 1 or more under its key, as
// Microsoft Defender Antivirus has) refuses ChangeServiceConfig and ControlService to every
// unprotected process, administrators' included (learn.microsoft.com,
// SERVICE_LAUNCH_PROTECTED_INFO: "other unprotected processes will not be able to call ...
// ChangeServiceConfig ... ControlService"); Defender's access list refuses an administrator the
// handle for it before that (sc.exe fails at OpenService: lab52io/StopDefender#3). Its start type
// cannot be changed and it cannot be stopped. Starting it is not refused.
bool service_is_protected(const Machine& machine, std::string_view name);
ServiceStatus set_service_start_type(Machine& machine, std::string_view name, StartType type);
ServiceStatus start_service(Machine& machine, std::string_view name);
ServiceStatus stop_service(Machine& machine, std::string_view name);

}  // namespace winsim
