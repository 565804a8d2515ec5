// sc.exe and net.exe (service start types, starting and stopping services), and the table of
// every external tool.
#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "tool_language.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

namespace {

using winsim::ServiceStatus;

std::string sc_error_text(int code) {
  switch (code) {
    case 5:
      return "Access is denied.";
    case 1056:
      return "An instance of the service is already running.";
    case 1058:
      return "The service cannot be started, either because it is disabled or because it has no "
             "enabled devices associated with it.";
    case 1060:
      return "The specified service does not exist as an installed service.";
    case 1062:
      return "The service has not been started.";
    default:
      return "The parameter is incorrect.";
  }
}

// sc.exe's failure as Windows prints it: "[SC] <call> FAILED <code>:", a blank line, the system's
// message for the code (FormatMessage), a blank line, on standard output; the exit code is the
// Win32 error (published listings: "[SC] EnumQueryServicesStatus:OpenService FAILED 1060:" then
// "The specified service does not exist as an installed service.", es3n1n/defendnot#17; the
// codes' texts: learn.microsoft.com, System Error Codes 0-499 and 1000-1299). The failure word
// and the messages in the display language: see tool_language.cpp.
NativeResult sc_failure(const winsim::Machine& machine, const std::string& operation, int code) {
  NativeResult result;
  result.out = {"[SC] " + operation + " " + tool_text(machine, "FAILED") + " " +
                    std::to_string(code) + std::string(label_colon(machine)),
                "", tool_text(machine, sc_error_text(code)), ""};
  result.exit_code = code;
  return result;
}

NativeResult sc_state_block(const std::string& name, int state, const std::string& label) {
  NativeResult result;
  result.out = {"",
                "SERVICE_NAME: " + name,
                "        TYPE               : 10  WIN32_OWN_PROCESS",
                "        STATE              : " + std::to_string(state) + "  " + label,
                "                                (STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)",
                "        WIN32_EXIT_CODE    : 0  (0x0)",
                "        SERVICE_EXIT_CODE  : 0  (0x0)",
                "        CHECKPOINT         : 0x0",
                "        WAIT_HINT          : 0x0"};
  return result;
}

// sc.exe with a command it does not know prints its help and exits 1639
// (ERROR_INVALID_COMMAND_LINE, System Error Codes 1300-1699); the help is shortened here.
NativeResult sc_usage() {
  NativeResult result;
  result.out = {"DESCRIPTION:",
                "        SC is a command line program used for communicating with "
                "the",
                "        Service Control Manager and services."};
  result.exit_code = 1639;
  return result;
}

NativeResult sc(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  auto& machine = interpreter.machine();
  if (arguments.size() < 2) {
    return sc_usage();
  }
  const std::string command = to_lower(arguments[0]);
  const std::string& name = arguments[1];
  const winsim::Service* service = winsim::find_service(machine, name);
  if (command == "query" && arguments.size() == 2) {
    if (service == nullptr) {
      return sc_failure(machine, "EnumQueryServicesStatus:OpenService", 1060);
    }
    const bool running = service->state == winsim::ServiceState::Running;
    return sc_state_block(service->name, running ? 4 : 1, running ? "RUNNING" : "STOPPED");
  }
  if (command != "config" && command != "stop" && command != "start") {
    return sc_usage();
  }
  // OpenService checks the caller's token against the service's access list before it grants
  // the access asked for (learn.microsoft.com, OpenService: "Before granting the requested
  // access, the system checks the access token of the calling process against the discretionary
  // access-control list"), so a refusal is OpenService's: a service that does not exist has no
  // list to check (1060, for any user); a standard user may not stop or configure services (5);
  // and Microsoft Defender's list refuses stopping and configuring it even to an administrator
  // (lab52io/StopDefender#3: "OpenService failed (5)" on WinDefend).
  if (service == nullptr) {
    return sc_failure(machine, "OpenService", 1060);
  }
  if (!interpreter.elevated() ||
      (command != "start" && winsim::service_is_protected(machine, service->name))) {
    return sc_failure(machine, "OpenService", 5);
  }
  if (command == "config") {
    // sc.exe wants "start=" and the type as two arguments.
    if (arguments.size() != 4 || !equals_ignore_case(arguments[2], "start=")) {
      return sc_usage();
    }
    auto type = winsim::parse_sc_start_type(arguments[3]);
    if (!type) {
      return sc_usage();
    }
    const ServiceStatus changed = winsim::set_service_start_type(machine, name, *type);
    if (changed != ServiceStatus::Ok) {
      return sc_failure(machine, "ChangeServiceConfig", winsim::win32_error_code(changed));
    }
    NativeResult result;
    result.out = {"[SC] ChangeServiceConfig SUCCESS"};
    return result;
  }
  if (arguments.size() != 2) {
    return sc_usage();
  }
  const std::string stored = service->name;
  if (command == "stop") {
    const ServiceStatus status = winsim::stop_service(machine, name);
    if (status != ServiceStatus::Ok) {
      return sc_failure(machine, "ControlService", winsim::win32_error_code(status));
    }
    return sc_state_block(stored, 3, "STOP_PENDING");
  }
  const ServiceStatus status = winsim::start_service(machine, name);
  if (status != ServiceStatus::Ok) {
    return sc_failure(machine, "StartService", winsim::win32_error_code(status));
  }
  return sc_state_block(stored, 2, "START_PENDING");
}

// net.exe's failures: on standard error, exit code 2; "System error N has occurred." with the
// system's message, or net's own text with "More help is available by typing NET HELPMSG N."
// (HELPMSG 2185 "The service name is invalid.", 3521 "The … service is not started.", 2182 "The
// requested service has already been started."). No published listing of net.exe's exit code or
// stream was found in the corpora searched; these are as Windows 10 prints them to the best of
// this stand-in's knowledge, and net's texts stay English in every display language here.
NativeResult net_error(std::vector<std::string> lines) {
  NativeResult result;
  result.err = std::move(lines);
  result.exit_code = 2;
  return result;
}

NativeResult net(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  auto& machine = interpreter.machine();
  if (arguments.size() != 2 ||
      (!equals_ignore_case(arguments[0], "stop") && !equals_ignore_case(arguments[0], "start"))) {
    return net_error({"The syntax of this command is:", "", "NET", "    [ START | STOP ]"});
  }
  const bool stop = equals_ignore_case(arguments[0], "stop");
  const winsim::Service* service = winsim::find_service(machine, arguments[1]);
  if (service == nullptr) {
    return net_error({"The service name is invalid.", "",
                      "More help is available by typing NET HELPMSG 2185.", ""});
  }
  if (!interpreter.elevated()) {
    return net_error({"System error 5 has occurred.", "", "Access is denied.", ""});
  }
  const std::string display = service->display_name;
  const ServiceStatus status = stop ? winsim::stop_service(machine, arguments[1])
                                    : winsim::start_service(machine, arguments[1]);
  switch (status) {
    case ServiceStatus::Ok: {
      NativeResult result;
      if (stop) {
        result.out = {"The " + display + " service is stopping.",
                      "The " + display + " service was stopped successfully.", ""};
      } else {
        result.out = {"The " + display + " service is starting.",
                      "The " + display + " service was started successfully.", ""};
      }
      return result;
    }
    case ServiceStatus::NotActive:
      return net_error({"The " + display + " service is not started.", "",
                        "More help is available by typing NET HELPMSG 3521.", ""});
    case ServiceStatus::AlreadyRunning:
      return net_error({"The requested service has already been started.", "",
                        "More help is available by typing NET HELPMSG 2182.", ""});
    case ServiceStatus::Disabled:
      return net_error({"System error 1058 has occurred.", "", sc_error_text(1058), ""});
    case ServiceStatus::AccessDenied:
      return net_error({"System error 5 has occurred.", "", "Access is denied.", ""});
    default:
      return net_error({"The service name is invalid.", ""});
  }
}

}  // namespace

NativeResult run_powercfg(Interpreter& interpreter, const std::vector<std::string>& arguments);
NativeResult run_netsh(Interpreter& interpreter, const std::vector<std::string>& arguments);
NativeResult run_ipconfig(Interpreter& interpreter, const std::vector<std::string>& arguments);

std::vector<CommandSpec> native_tools() {
  std::vector<CommandSpec> specs;
  specs.push_back({"powercfg.exe", {"powercfg"}, {}, nullptr, run_powercfg});
  specs.push_back({"netsh.exe", {"netsh"}, {}, nullptr, run_netsh});
  specs.push_back({"sc.exe", {}, {}, nullptr, sc});
  specs.push_back({"net.exe", {"net"}, {}, nullptr, net});
  specs.push_back({"ipconfig.exe", {"ipconfig"}, {}, nullptr, run_ipconfig});
  return specs;
}

}  // namespace winsim::pwsh
