// Cmdlets of the Windows modules the scripts call: network adapters and DNS, processes, app
// packages, the memory manager, the recycle bin and Delivery Optimization cache, System
// Restore, CIM and Start-Process with its elevation prompt.
#include <cstdint>

#include "commands.h"
#include "interface_index.h"
#include "interpreter.h"
#include "providers.h"
#include "scanner.h"
#include "winsim/machine/machine.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh {

namespace {

// The CIM cmdlets' and the memory manager's refusal without elevation. No published listing of
// this exact text for Set-DnsClientServerAddress, Disable-MMAgent or Get-ComputerRestorePoint was
// found; the HRESULT wording is .NET's UnauthorizedAccessException for E_ACCESSDENIED.
Flow<void> access_denied(CommandCall& call, const std::string& target = {}) {
  return call.error("Access is denied. (Exception from HRESULT: 0x80070005 (E_ACCESSDENIED))",
                    "PermissionDenied", "UnauthorizedAccessException",
                    "System.UnauthorizedAccessException", target);
}

// ---- network ----

Value adapter_object(const winsim::NetAdapter& adapter) {
  auto object =
      make_object("Microsoft.Management.Infrastructure.CimInstance#MSFT_NetAdapter", adapter.name);
  object->set("Name", Value(adapter.name));
  object->set("InterfaceDescription", Value(adapter.description));
  object->set("ifIndex", Value(static_cast<std::int64_t>(adapter.if_index)));
  object->set("Status", Value(adapter.status));
  object->set("MacAddress", Value(adapter.mac_address));
  object->set("LinkSpeed", Value(adapter.link_speed));
  object->set("InterfaceGuid", Value(adapter.interface_guid));
  return Value(object);
}

Flow<void> get_net_adapter(CommandCall& call) {
  const auto names = call.texts("Name");
  auto indexes = interface_indexes(call);
  if (!indexes.ok()) {
    return indexes.stop();
  }
  bool any = false;
  for (const auto& adapter : call.machine().network.adapters) {
    const bool wanted =
        (names.empty() ||
         std::any_of(names.begin(), names.end(),
                     [&](auto& n) { return winsim::wildcard_match(n, adapter.name); })) &&
        (indexes.value().empty() || std::find(indexes.value().begin(), indexes.value().end(),
                                              adapter.if_index) != indexes.value().end());
    if (wanted) {
      call.emit(adapter_object(adapter));
      any = true;
    }
  }
  // One filter: an error for each of its values that matched nothing, a wildcard excepted
  // (clientSideQuery.cs, see interface_index.h). Both filters: only when nothing matched, which
  // PowerShell words as its "complex case"; the stand-in words it as the first name's error (no
  // source for that text was found).
  if (names.empty()) {
    return report_unmatched_indexes(call, "MSFT_NetAdapter", indexes.value(),
                                    call.machine().network);
  }
  for (const auto& name : names) {
    const bool found =
        std::any_of(call.machine().network.adapters.begin(), call.machine().network.adapters.end(),
                    [&](const winsim::NetAdapter& adapter) {
                      return winsim::wildcard_match(name, adapter.name);
                    });
    if ((indexes.value().empty() ? found : any) || winsim::has_wildcards(name)) {
      continue;
    }
    auto flow =
        call.error("No MSFT_NetAdapter objects found with property 'Name' equal to '" + name +
                       "'.  Verify the value of the property and retry.",
                   "ObjectNotFound", "CimJobException", "CmdletizationQuery_NotFound_Name", name);
    if (!flow.ok() || !indexes.value().empty()) {
      return flow;
    }
  }
  return {};
}

bool is_ip_address(const std::string& text) {
  if (text.find(':') != std::string::npos) {
    return text.find_first_not_of("0123456789abcdefABCDEF:") == std::string::npos;
  }
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? dot : dot - start);
    if (part.empty() || part.size() > 3 ||
        part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255) {
      return false;
    }
    ++parts;
    if (dot == std::string::npos) {
      break;
    }
    start = dot + 1;
  }
  return parts == 4;
}

// Reading needs no elevation. The servers in use: the static ones, else what DHCP handed out.
Flow<void> get_dns_client_server_address(CommandCall& call) {
  const auto family = call.text("AddressFamily");
  if (family && !equals_ignore_case(*family, "IPv4") && !equals_ignore_case(*family, "IPv6")) {
    return call.terminating(
        "Cannot validate argument on parameter 'AddressFamily'. The argument \"" + *family +
            "\" does not belong to the set \"IPv4,IPv6\".",
        "InvalidData", "ParameterBindingValidationException", "ParameterArgumentValidationError");
  }
  const bool ipv4 = !family || equals_ignore_case(*family, "IPv4");
  const auto& adapters = call.machine().network.adapters;
  std::vector<const winsim::NetAdapter*> selected;
  const auto aliases = call.texts("InterfaceAlias");
  auto indexes = interface_indexes(call);
  if (!indexes.ok()) {
    return indexes.stop();
  }
  if (aliases.empty() && indexes.value().empty()) {
    for (const auto& adapter : adapters) {
      selected.push_back(&adapter);
    }
  }
  for (const std::uint32_t index : indexes.value()) {
    const winsim::NetAdapter* adapter = call.machine().network.find_adapter(index);
    if (adapter == nullptr) {
      auto flow = no_object_with_index(call, "MSFT_DNSClientServerAddress", index);
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    selected.push_back(adapter);
  }
  for (const auto& alias : aliases) {
    const winsim::NetAdapter* adapter = call.machine().network.find_adapter(alias);
    if (adapter == nullptr) {
      auto flow = call.error(
          "No MSFT_DNSClientServerAddress objects found with property 'InterfaceAlias' equal to '" +
              alias + "'.  Verify the value of the property and retry.",
          "ObjectNotFound", "CimJobException", "CmdletizationQuery_NotFound_InterfaceAlias", alias);
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    selected.push_back(adapter);
  }
  for (const auto* adapter : selected) {
    if (!ipv4) {
      continue;  // the simulated adapters have IPv4 servers only
    }
    auto object = make_object(
        "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/"
        "MSFT_DNSClientServerAddress",
        adapter->name);
    object->set("InterfaceAlias", Value(adapter->name));
    object->set("InterfaceIndex", Value(static_cast<std::int64_t>(adapter->if_index)));
    object->set("AddressFamily", Value(2));
    Values servers;
    for (const auto& server : adapter->dns_servers()) {
      servers.emplace_back(server);
    }
    object->set("ServerAddresses", Value::array(std::move(servers)));
    call.emit(Value(object));
  }
  return {};
}

// -ServerAddresses or -ResetServerAddresses, one of them, with addresses checked: the servers to
// set (empty: reset), or nullopt once a bad address was reported.
Flow<std::optional<std::vector<std::string>>> wanted_servers(CommandCall& call) {
  const bool reset = call.flag("ResetServerAddresses");
  const auto servers = call.texts("ServerAddresses");
  if (reset == !servers.empty()) {
    return call.terminating(
        "Parameter set cannot be resolved using the specified named "
        "parameters.",
        "InvalidArgument", "ParameterBindingException", "AmbiguousParameterSet");
  }
  for (const auto& server : servers) {
    if (!is_ip_address(server)) {
      auto flow = call.error("The address " + server + " is not a valid IP address.",
                             "InvalidArgument", "CimException", "Windows System Error 87", server);
      if (!flow.ok()) {
        return flow.stop();
      }
      return std::optional<std::vector<std::string>>();
    }
  }
  return std::optional<std::vector<std::string>>(servers);
}

Flow<void> set_dns_by_index(CommandCall& call, const std::vector<std::uint32_t>& indexes,
                            const std::vector<std::string>& servers) {
  for (const std::uint32_t index : indexes) {
    winsim::NetAdapter* adapter = call.machine().network.find_adapter(index);
    if (adapter == nullptr) {
      auto flow = no_object_with_index(call, "MSFT_DNSClientServerAddress", index);
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    winsim::set_static_dns(call.machine(), *adapter, servers);
  }
  return {};
}

// Set-DnsClientServerAddress: by -InterfaceAlias or by -InterfaceIndex, its two parameter sets
// (learn.microsoft.com/powershell/module/dnsclient/set-dnsclientserveraddress).
Flow<void> set_dns_client_server_address(CommandCall& call) {
  auto indexes = interface_indexes(call);
  if (!indexes.ok()) {
    return indexes.stop();
  }
  const Value* alias = call.get("InterfaceAlias");
  if (alias != nullptr && !indexes.value().empty()) {
    return call.terminating(
        "Parameter set cannot be resolved using the specified named "
        "parameters.",
        "InvalidArgument", "ParameterBindingException", "AmbiguousParameterSet");
  }
  const bool by_index = !indexes.value().empty();
  if (!by_index && (alias == nullptr || alias->is_null() || to_text(*alias).empty())) {
    if (alias == nullptr) {
      return call.terminating(
          "Cannot process command because of one or more missing mandatory "
          "parameters: InterfaceAlias.",
          "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
    }
    return call.terminating(
        "Cannot validate argument on parameter 'InterfaceAlias'. The argument "
        "is null, empty, or an element of the argument collection contains a "
        "null value. Supply a collection that does not contain any null "
        "values and then try the command again.",
        "InvalidData", "ParameterBindingValidationException", "ParameterArgumentValidationError");
  }
  auto servers = wanted_servers(call);
  if (!servers.ok()) {
    return servers.stop();
  }
  if (!servers.value()) {
    return {};
  }
  if (!call.interpreter().elevated()) {
    return access_denied(call,
                         by_index ? std::to_string(indexes.value().front()) : to_text(*alias));
  }
  if (by_index) {
    return set_dns_by_index(call, indexes.value(), *servers.value());
  }
  for (const auto& name : enumerate(*alias)) {
    winsim::NetAdapter* adapter = call.machine().network.find_adapter(to_text(name));
    if (adapter == nullptr) {
      auto flow = call.error(
          "No MSFT_DNSClientServerAddress objects found with property 'InterfaceAlias' equal to '" +
              to_text(name) + "'.  Verify the value of the property and retry.",
          "ObjectNotFound", "CimJobException", "CmdletizationQuery_NotFound_InterfaceAlias",
          to_text(name));
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    winsim::set_static_dns(call.machine(), *adapter, *servers.value());
  }
  return {};
}

// ---- services ----

// Get-Service: the start type comes from the service's registry key, as the service manager's.
Flow<void> get_service(CommandCall& call) {
  for (const auto& name : call.texts("Name")) {
    const winsim::Service* service = winsim::find_service(call.machine(), name);
    if (service == nullptr) {
      auto flow =
          call.error("Cannot find any service with service name '" + name + "'.", "ObjectNotFound",
                     "ServiceCommandException", "NoServiceFoundForGivenName", name);
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    auto object = make_object("System.ServiceProcess.ServiceController", service->name);
    object->set("Status", Value(std::string(winsim::service_status_label(service->state))));
    object->set("Name", Value(service->name));
    object->set("DisplayName", Value(service->display_name));
    const auto start = winsim::service_start_type(call.machine(), service->name);
    object->set("StartType",
                start ? Value(std::string(winsim::start_type_label(*start))) : Value());
    call.emit(Value(object));
  }
  return {};
}

// ---- processes ----

Value process_object(const winsim::Process& process) {
  auto object = make_object("System.Diagnostics.Process",
                            "System.Diagnostics.Process (" + process.name + ")");
  object->set("Name", Value(process.name));
  object->set("ProcessName", Value(process.name));
  object->set("Id", Value(static_cast<std::int64_t>(process.pid)));
  object->set("SessionId", Value(static_cast<std::int64_t>(process.session_id)));
  return Value(object);
}

// Every process as Get-Process lists it, the stand-in's own powershell included.
std::vector<winsim::Process> listed_processes(const winsim::Machine& machine) {
  std::vector<winsim::Process> all = machine.processes.running;
  all.push_back({"powershell", winsim::kPowerShellPid, 1});
  return all;
}

Flow<void> process_not_found(CommandCall& call, const std::string& name) {
  return call.error("Cannot find a process with the name \"" + name +
                        "\". Verify the process name and call the cmdlet again.",
                    "ObjectNotFound", "ProcessCommandException", "NoProcessFoundForGivenName",
                    name);
}

// Get-Process [-Name] / -Id (learn.microsoft.com/powershell/module/microsoft.powershell.management/
// get-process?view=powershell-5.1: aliases gps and ps, -Name at position 0 with alias
// ProcessName, -Id named with alias PID): Process objects with Name, Id and SessionId. A name
// without wildcards that matches nothing, or an id, is an error, worded as PowerShell 7 (as 5.1)
// words them: "Cannot find a process with the name "x". Verify the process name and call the
// cmdlet again." (target String) and "Cannot find a process with the process identifier 9."
// (target Int32, as PowerShell/PowerShell#1851 shows); no argument lists every process.
Flow<void> get_process(CommandCall& call) {
  const auto names = call.texts("Name");
  const auto ids = call.texts("Id");
  const auto all = listed_processes(call.machine());
  if (names.empty() && ids.empty()) {
    for (const auto& process : all) {
      call.emit(process_object(process));
    }
    return {};
  }
  for (const auto& name : names) {
    bool any = false;
    for (const auto& process : all) {
      if (winsim::wildcard_match(name, process.name)) {
        call.emit(process_object(process));
        any = true;
      }
    }
    if (!any && !winsim::has_wildcards(name)) {
      auto flow = process_not_found(call, name);
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  for (const auto& id : ids) {
    const auto found = std::find_if(all.begin(), all.end(), [&](const winsim::Process& process) {
      return std::to_string(process.pid) == id;
    });
    if (found == all.end()) {
      auto flow = call.error("Cannot find a process with the process identifier " + id + ".",
                             "ObjectNotFound", "ProcessCommandException",
                             "NoProcessFoundForGivenId", id, "Int32");
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    call.emit(process_object(*found));
  }
  return {};
}

// Stop-Process -Name, -Id (at position 0), or the Process objects piped to it (by their Id)
// (learn.microsoft.com/powershell/module/microsoft.powershell.management/stop-process
// ?view=powershell-5.1; aliases kill and spps); its not-found errors as Get-Process's.
Flow<void> stop_process(CommandCall& call) {
  for (const auto& name : call.texts("Name")) {
    if (call.machine().processes.stop_by_name(name) == 0 && !winsim::has_wildcards(name)) {
      auto flow = process_not_found(call, name);
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  std::vector<std::string> ids = call.texts("Id");
  if (call.piped) {
    for (const auto& item : call.input) {
      if (item.is_object()) {
        if (const Value* id = item.object().find("Id")) {
          ids.push_back(to_text(*id));
        }
      }
    }
  }
  for (const auto& id : ids) {
    std::uint32_t pid = 0;
    for (const char c : id) {
      pid = pid * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos ||
        call.machine().processes.stop_by_id(pid) == 0) {
      auto flow = call.error("Cannot find a process with the process identifier " + id + ".",
                             "ObjectNotFound", "ProcessCommandException",
                             "NoProcessFoundForGivenId", id, "Int32");
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

// ---- app packages ----

Value package_object(const winsim::AppPackage& package) {
  auto object = make_object("Microsoft.Windows.Appx.PackageManager.Commands.AppxPackage",
                            package.package_full_name());
  object->set("Name", Value(package.name));
  object->set("Publisher", Value(package.publisher));
  object->set("Architecture", Value(package.architecture));
  object->set("ResourceId", Value(""));
  object->set("Version", Value(package.version));
  object->set("PackageFullName", Value(package.package_full_name()));
  object->set("InstallLocation", Value(package.install_location));
  object->set("IsFramework", Value(false));
  object->set("PackageFamilyName", Value(package.package_family_name()));
  object->set("PublisherId", Value(package.publisher_id));
  object->set("NonRemovable", Value(false));
  return Value(object);
}

// Get-AppxPackage [-Name] [-AllUsers] (learn.microsoft.com/powershell/module/appx/get-appxpackage:
// -AllUsers "you must run the command by using administrator permissions"); the refusal's text
// has no source found.
Flow<void> get_appx_package(CommandCall& call) {
  const bool all_users = call.flag("AllUsers");
  if (all_users && !call.interpreter().elevated()) {
    return access_denied(call);
  }
  const auto names = call.texts("Name");
  for (const auto* package : call.machine().packages.list(all_users)) {
    const bool wanted = names.empty() || std::any_of(names.begin(), names.end(), [&](auto& n) {
                          return winsim::wildcard_match(n, package->name);
                        });
    if (wanted) {
      call.emit(package_object(*package));
    }
  }
  return {};
}

Value member_of_full_name(const Value& package) {
  if (const Value* name = package.object().find("PackageFullName")) {
    return *name;
  }
  return Value(to_text(package));
}

Flow<void> remove_appx_package(CommandCall& call) {
  Values packages;
  if (const Value* given = call.get("Package")) {
    packages = enumerate(*given);
  } else if (call.piped) {
    packages = call.input;
  } else {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: Package.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  for (const auto& package : packages) {
    const Value full_name = package.is_object() ? member_of_full_name(package) : package;
    auto removed = call.machine().packages.remove_for_current_user(to_text(full_name));
    if (!removed.ok()) {
      auto flow = call.error(removed.error(), "WriteError", "IOException", "RemovePackageFailed",
                             to_text(full_name));
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

Flow<void> add_appx_package(CommandCall& call) {
  if (!call.flag("Register")) {
    return call.terminating(
        "Only Add-AppxPackage -Register <manifest> is supported by this "
        "PowerShell.",
        "NotImplemented", "PSNotSupportedException", "NotSupported");
  }
  const auto path = call.text("Path");
  if (!path) {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: Path.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  auto registered = call.machine().packages.register_manifest(*path);
  if (!registered.ok()) {
    return call.error(registered.error(), "WriteError", "IOException", "DeploymentError", *path);
  }
  return {};
}

// ---- memory manager ----

// Disable-MMAgent and Enable-MMAgent (MMAgent module,
// learn.microsoft.com/powershell/module/mmagent/ disable-mmagent and enable-mmagent) set each named
// feature to the wanted state; their reference lists no error for a feature already in that state,
// so one already so is set again and succeeds.
Flow<void> set_mm_agent(CommandCall& call, bool enable) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  auto& memory = call.machine().memory;
  bool any = false;
  if (call.flag("MemoryCompression")) {
    memory.memory_compression = enable;
    any = true;
  }
  if (call.flag("PageCombining")) {
    memory.page_combining = enable;
    any = true;
  }
  if (call.flag("ApplicationPreLaunch")) {
    memory.application_prelaunch = enable;
    any = true;
  }
  if (!any) {
    return call.terminating(
        "Parameter set cannot be resolved using the specified named "
        "parameters.",
        "InvalidArgument", "ParameterBindingException", "AmbiguousParameterSet");
  }
  return {};
}

// Get-MMAgent reads through CIM, which needs an elevated token as the setters do (no Microsoft
// page states it for Get-MMAgent; the MMAgent module pages give no examples without elevation).
Flow<void> get_mm_agent(CommandCall& call) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  const auto& memory = call.machine().memory;
  auto object = make_object(
      "Microsoft.Management.Infrastructure.CimInstance#ROOT/Microsoft/"
      "Windows/MemoryManagement/MSFT_MMAgent");
  object->set("ApplicationLaunchPrefetching", Value(true));
  object->set("ApplicationPreLaunch", Value(memory.application_prelaunch));
  object->set("MemoryCompression", Value(memory.memory_compression));
  object->set("PageCombining", Value(memory.page_combining));
  call.emit(Value(object));
  return {};
}

Flow<void> disable_mm_agent(CommandCall& call) {
  return set_mm_agent(call, false);
}
Flow<void> enable_mm_agent(CommandCall& call) {
  return set_mm_agent(call, true);
}

// ---- caches ----

// Clear-RecycleBin asks for confirmation unless -Force (learn.microsoft.com/powershell/module/
// microsoft.powershell.management/clear-recyclebin?view=powershell-5.1), and a -NonInteractive
// PowerShell cannot ask: the prompt fails as Read-Host does.
Flow<void> clear_recycle_bin(CommandCall& call) {
  if (!call.flag("Force")) {
    return refuse_prompt(call, std::string(winsim::kRecycleBinFolder));
  }
  auto cleared = call.machine().files.clear_recycle_bin();
  if (!cleared.ok()) {
    return call.error(cleared.error(), "WriteError", "IOException", "FailedToClearRecycleBin");
  }
  return {};
}

// Delete-DeliveryOptimizationCache [-Force] (DeliveryOptimization module, learn.microsoft.com/
// powershell/module/deliveryoptimization/delete-deliveryoptimizationcache): -Force skips the
// confirmation; that it needs elevation has no source found beyond the cache being in
// %windir%\ServiceProfiles\NetworkService.
Flow<void> delete_delivery_optimization_cache(CommandCall& call) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  if (!call.flag("Force")) {
    return refuse_prompt(call, std::string(winsim::kDeliveryOptimizationCache));
  }
  auto cleared = call.machine().files.clear_delivery_optimization_cache();
  if (!cleared.ok()) {
    return call.error(cleared.error(), "WriteError", "IOException", "DeleteCacheFailed");
  }
  return {};
}

// ---- System Restore ----

Flow<void> enable_computer_restore(CommandCall& call) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  for (const auto& drive : call.texts("Drive")) {
    auto enabled = call.machine().restore.enable(drive);
    if (!enabled.ok()) {
      auto flow = call.error(enabled.error(), "InvalidArgument", "ArgumentException",
                             "InvalidDrive", drive);
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

constexpr std::int64_t kDefaultRestoreFrequencyMinutes = 1440;

Flow<void> checkpoint_computer(CommandCall& call) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  const auto description = call.text("Description");
  if (!description) {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: Description.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  const std::string type = call.text("RestorePointType").value_or("APPLICATION_INSTALL");
  if (!winsim::is_restore_point_type(type)) {
    return call.terminating(
        "Cannot bind parameter 'RestorePointType'. Cannot convert value \"" + type +
            "\" to type \"Microsoft.PowerShell.Commands.RestorePointType\".",
        "InvalidArgument", "ParameterBindingException", "CannotConvertArgumentNoMessage");
  }
  auto& machine = call.machine();
  const std::int64_t now = call.interpreter().host().now_unix();
  std::int64_t frequency = kDefaultRestoreFrequencyMinutes;
  auto key = winsim::parse_ps_registry_path(
      "HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SystemRestore");
  if (key.ok()) {
    auto value = machine.registry.get_value(key.value(), "SystemRestorePointCreationFrequency");
    if (value && value->type == winsim::ValueType::Dword) {
      frequency = static_cast<std::int64_t>(value->number);
    }
  }
  // Windows 8 and later make no second point within SystemRestorePointCreationFrequency minutes
  // (1440 by default) and say so in a warning, the cmdlet succeeding (learn.microsoft.com,
  // Checkpoint-Computer ?view=powershell-5.1; the warning's full text as a published 5.1 run
  // shows it, though one copy spells "DWORD valuel": no Microsoft listing found to settle it).
  if (machine.restore.protection_enabled("C:")) {
    const auto since = machine.restore.minutes_since_last_point(now);
    if (since && *since < frequency) {
      call.interpreter().write_host(
          "WARNING: A new system restore point cannot be created because one has already been "
          "created within the past " +
          std::to_string(frequency) +
          " minutes. The frequency of restore point creation can be changed by creating the "
          "DWORD value 'SystemRestorePointCreationFrequency' under the registry key "
          "'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\SystemRestore'. The value of "
          "this registry key indicates the necessary time interval (in minutes) between two "
          "restore point creation. The default value is 1440 minutes (24 hours).");
      return {};
    }
  }
  auto point = machine.restore.create_point(*description, type, now);
  if (!point.ok()) {
    return call.error(point.error(), "NotSpecified", "ArgumentException",
                      "System.ArgumentException");
  }
  return {};
}

// SystemRestore's RestorePointType is the number of RESTOREPOINTINFO's dwRestorePtType
// (learn.microsoft.com/windows/win32/api/srrestoreptapi/ns-srrestoreptapi-restorepointinfoa):
// APPLICATION_INSTALL 0, APPLICATION_UNINSTALL 1, DEVICE_DRIVER_INSTALL 10, MODIFY_SETTINGS 12,
// CANCELLED_OPERATION 13.
std::int64_t restore_point_type_number(std::string_view type) {
  static constexpr std::pair<std::string_view, std::int64_t> kTypes[] = {
      {"APPLICATION_INSTALL", 0}, {"APPLICATION_UNINSTALL", 1}, {"DEVICE_DRIVER_INSTALL", 10},
      {"MODIFY_SETTINGS", 12},    {"CANCELLED_OPERATION", 13},
  };
  for (const auto& [name, number] : kTypes) {
    if (winsim::iequals(name, type)) {
      return number;
    }
  }
  return 0;
}

// Get-ComputerRestorePoint (Microsoft.PowerShell.Management, Windows PowerShell 5.1 only:
// learn.microsoft.com/powershell/module/microsoft.powershell.management/get-computerrestorepoint
// ?view=powershell-5.1): one SystemRestore object per point, oldest first, with its
// SequenceNumber, Description and RestorePointType; needs elevation (the page's notes: run
// PowerShell "as administrator"). The refusal's text has no source found; it is the access-denied
// error of the other cmdlets here.
Flow<void> get_computer_restore_point(CommandCall& call) {
  if (!call.interpreter().elevated()) {
    return access_denied(call);
  }
  for (const auto& point : call.machine().restore.points) {
    auto object = make_object("System.Management.ManagementObject#root\\default\\SystemRestore",
                              point.description);
    object->set("SequenceNumber", Value(static_cast<std::int64_t>(point.sequence)));
    object->set("Description", Value(point.description));
    object->set("RestorePointType", Value(restore_point_type_number(point.type)));
    call.emit(Value(object));
  }
  return {};
}

// ---- CIM ----

Flow<void> get_cim_instance(CommandCall& call) {
  const std::string class_name = call.text("ClassName").value_or("");
  if (!equals_ignore_case(class_name, "Win32_VideoController")) {
    return call.error("Invalid class ", "MetadataError", "CimException", "HRESULT 0x80041010",
                      class_name);
  }
  int index = 0;
  for (const auto& name : call.machine().hardware.video_controllers) {
    auto object = make_object(
        "Microsoft.Management.Infrastructure.CimInstance#root/cimv2/"
        "Win32_VideoController",
        "Win32_VideoController (DeviceID = \"VideoController" + std::to_string(++index) + "\")");
    object->set("Name", Value(name));
    object->set("Caption", Value(name));
    object->set("Description", Value(name));
    object->set("DeviceID", Value("VideoController" + std::to_string(index)));
    object->set("Status", Value("OK"));
    call.emit(Value(object));
  }
  return {};
}

// ---- Start-Process ----

Flow<void> start_process(CommandCall& call) {
  const auto path = call.text("FilePath");
  if (!path) {
    return call.terminating(
        "Cannot process command because of one or more missing mandatory "
        "parameters: FilePath.",
        "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
  }
  if (call.has("ArgumentList")) {
    return call.terminating("Start-Process -ArgumentList is not supported by this PowerShell.",
                            "NotImplemented", "PSNotSupportedException", "NotSupported");
  }
  const std::string verb = call.text("Verb").value_or("");
  const bool run_as = equals_ignore_case(verb, "RunAs");
  if (!verb.empty() && !run_as && !equals_ignore_case(verb, "Open")) {
    return call.terminating(
        "This command cannot be run completely because the system cannot "
        "find all the information required.",
        "InvalidOperation", "InvalidOperationException", "InvalidOperationException");
  }
  auto& session = call.machine().session;
  bool elevated = call.interpreter().elevated();
  // An elevated caller gets an elevated child without a prompt; otherwise the prompt decides.
  // Start-Process words a failed start "This command cannot be run due to the error: <the Win32
  // error's message>." (InvalidOperation, InvalidOperationException; a published listing with "The
  // system cannot find the file specified." and that CategoryInfo is in Microsoft's own
  // documentation sources); a declined prompt is ERROR_CANCELLED, 1223, "The operation was
  // canceled by the user." (System Error Codes 1000-1299, learn.microsoft.com).
  if (run_as && !elevated) {
    if (session.prompt == winsim::PromptAnswer::Decline) {
      return call.terminating(
          "This command cannot be run due to the error: The operation was canceled by the user.",
          "InvalidOperation", "InvalidOperationException", "InvalidOperationException");
    }
    elevated = true;
  }
  if (!call.interpreter().host().start_process) {
    return call.terminating(
        "This command cannot be run due to the error: The system cannot "
        "find the file specified.",
        "InvalidOperation", "InvalidOperationException", "InvalidOperationException");
  }
  auto started = call.interpreter().host().start_process(*path, elevated);
  if (!started.ok()) {
    return call.terminating("This command cannot be run due to the error: " + started.error(),
                            "InvalidOperation", "InvalidOperationException",
                            "InvalidOperationException");
  }
  if (run_as) {
    session.elevated_launches.push_back(*path);
  }
  return {};
}

}  // namespace

std::vector<CommandSpec> system_cmdlets() {
  std::vector<CommandSpec> specs;
  specs.push_back({"Get-NetAdapter",
                   {},
                   {{"Name", false, 0, {"ifAlias", "InterfaceAlias"}},
                    {"InterfaceIndex", false, -1, {"ifIndex"}}},
                   get_net_adapter,
                   nullptr});
  specs.push_back({"Get-DnsClientServerAddress",
                   {},
                   {{"InterfaceAlias", false, 0, {"ifAlias"}},
                    {"InterfaceIndex", false, -1, {"ifIndex"}},
                    {"AddressFamily", false, -1, {}}},
                   get_dns_client_server_address,
                   nullptr});
  specs.push_back({"Set-DnsClientServerAddress",
                   {},
                   {{"InterfaceAlias", false, 0, {"ifAlias"}},
                    {"InterfaceIndex", false, -1, {"ifIndex"}},
                    {"ServerAddresses", false, -1, {"Addresses"}},
                    {"ResetServerAddresses", true, -1, {"ResetAddresses"}}},
                   set_dns_client_server_address,
                   nullptr});
  specs.push_back(
      {"Get-Service", {"gsv"}, {{"Name", false, 0, {"ServiceName"}}}, get_service, nullptr});
  specs.push_back({"Get-Process",
                   {"gps", "ps"},
                   {{"Name", false, 0, {"ProcessName"}}, {"Id", false, -1, {"PID"}}},
                   get_process,
                   nullptr});
  specs.push_back(
      {"Stop-Process",
       {"kill", "spps"},
       {{"Name", false, -1, {"ProcessName"}}, {"Id", false, 0, {}}, {"Force", true, -1, {}}},
       stop_process,
       nullptr});
  specs.push_back({"Get-AppxPackage",
                   {},
                   {{"Name", false, 0, {}}, {"AllUsers", true, -1, {}}},
                   get_appx_package,
                   nullptr});
  specs.push_back({"Remove-AppxPackage",
                   {},
                   {{"Package", false, 0, {}}, {"AllUsers", true, -1, {}}},
                   remove_appx_package,
                   nullptr});
  specs.push_back({"Add-AppxPackage",
                   {},
                   {{"Path", false, 0, {}},
                    {"Register", true, -1, {}},
                    {"DisableDevelopmentMode", true, -1, {}}},
                   add_appx_package,
                   nullptr});
  const std::vector<ParameterSpec> mm = {{"MemoryCompression", true, -1, {"mc"}},
                                         {"PageCombining", true, -1, {"pc"}},
                                         {"ApplicationPreLaunch", true, -1, {"apl"}}};
  specs.push_back({"Get-MMAgent", {}, {}, get_mm_agent, nullptr});
  specs.push_back({"Disable-MMAgent", {}, mm, disable_mm_agent, nullptr});
  specs.push_back({"Enable-MMAgent", {}, mm, enable_mm_agent, nullptr});
  specs.push_back({"Clear-RecycleBin",
                   {},
                   {{"DriveLetter", false, 0, {}}, {"Force", true, -1, {}}},
                   clear_recycle_bin,
                   nullptr});
  specs.push_back({"Delete-DeliveryOptimizationCache",
                   {},
                   {{"Force", true, -1, {}}, {"IncludePinnedFiles", true, -1, {}}},
                   delete_delivery_optimization_cache,
                   nullptr});
  specs.push_back(
      {"Enable-ComputerRestore", {}, {{"Drive", false, 0, {}}}, enable_computer_restore, nullptr});
  specs.push_back({"Checkpoint-Computer",
                   {},
                   {{"Description", false, 0, {}}, {"RestorePointType", false, 1, {}}},
                   checkpoint_computer,
                   nullptr});
  specs.push_back({"Get-ComputerRestorePoint", {}, {}, get_computer_restore_point, nullptr});
  specs.push_back(
      {"Get-CimInstance", {}, {{"ClassName", false, 0, {"Class"}}}, get_cim_instance, nullptr});
  specs.push_back({"Start-Process",
                   {"start", "saps"},
                   {{"FilePath", false, 0, {"Path"}},
                    {"ArgumentList", false, 1, {"Args"}},
                    {"Verb", false, -1, {}}},
                   start_process,
                   nullptr});
  return specs;
}

}  // namespace winsim::pwsh
