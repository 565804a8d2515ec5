// Cmdlets of the NetTCPIP and NetworkTransition modules that read what netsh sets: the TCP
// templates' auto-tuning level, the global offload settings and the Teredo configuration. Their
// enumeration properties come out as the English names (Normal, Enabled, Disabled) in every
// display language, as PowerShell shows them; reading needs no elevation.
#include <array>
#include <string_view>

#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "winsim/machine/machine.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh {

namespace {

// netsh's lower-case word as the cmdlets' enumeration name.
std::string enum_name(std::string_view word) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"disabled", "Disabled"},
      {"highlyrestricted", "HighlyRestricted"},
      {"restricted", "Restricted"},
      {"normal", "Normal"},
      {"experimental", "Experimental"},
      {"enabled", "Enabled"},
      {"allowed", "Allowed"},
      {"default", "Default"},
      {"client", "Client"},
      {"enterpriseclient", "Enterpriseclient"},
      {"natawareclient", "Natawareclient"},
      {"server", "Server"},
  };
  for (const auto& [netsh_word, name] : kNames) {
    if (winsim::iequals(netsh_word, word)) {
      return std::string(name);
    }
  }
  return std::string(word);
}

Value tcp_global(const winsim::Network& network, std::string_view name) {
  const auto value = network.tcp_global(name);
  return value ? Value(enum_name(*value)) : Value();
}

// The six templates Windows 10 and 11 keep. Automatic only picks between Internet and
// Datacenter and has no values of its own; the others all follow netsh's global auto-tuning level.
constexpr std::array<std::string_view, 6> kTcpTemplates{
    "Automatic", "InternetCustom", "DatacenterCustom", "Compat", "Datacenter", "Internet"};

Flow<void> get_net_tcp_setting(CommandCall& call) {
  const auto names = call.texts("SettingName");
  const auto& network = call.machine().network;
  bool any = false;
  for (const std::string_view name : kTcpTemplates) {
    const bool wanted = names.empty() || std::any_of(names.begin(), names.end(), [&](auto& n) {
                          return winsim::wildcard_match(n, std::string(name));
                        });
    if (!wanted) {
      continue;
    }
    const bool automatic = name == "Automatic";
    auto object = make_object(
        "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/MSFT_NetTCPSetting",
        std::string(name));
    object->set("SettingName", Value(std::string(name)));
    object->set("AutoTuningLevelLocal",
                automatic ? Value() : tcp_global(network, "autotuninglevel"));
    object->set("EcnCapability", automatic ? Value() : tcp_global(network, "ecncapability"));
    object->set("Timestamps", automatic ? Value() : tcp_global(network, "timestamps"));
    call.emit(Value(object));
    any = true;
  }
  if (!any && !names.empty() && !winsim::has_wildcards(names.front())) {
    return call.error("No MSFT_NetTCPSetting objects found with property 'SettingName' equal to '" +
                          names.front() + "'.  Verify the value of the property and retry.",
                      "ObjectNotFound", "CimJobException",
                      "CmdletizationQuery_NotFound_SettingName", names.front());
  }
  return {};
}

Flow<void> get_net_offload_global_setting(CommandCall& call) {
  const auto& network = call.machine().network;
  auto object = make_object(
      "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/"
      "MSFT_NetOffloadGlobalSetting");
  object->set("ReceiveSideScaling", tcp_global(network, "rss"));
  object->set("ReceiveSegmentCoalescing", tcp_global(network, "rsc"));
  object->set("Chimney", Value("Disabled"));
  object->set("TaskOffload", Value("Enabled"));
  object->set("NetworkDirect", Value("Enabled"));
  object->set("NetworkDirectAcrossIPSubnets", Value("Blocked"));
  object->set("PacketCoalescingFilter", Value("Disabled"));
  call.emit(Value(object));
  return {};
}

// The active store's configuration: one object, its Type what netsh's `set state` last chose.
Flow<void> get_net_teredo_configuration(CommandCall& call) {
  auto object = make_object(
      "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/"
      "MSFT_NetTeredoConfiguration");
  object->set("PolicyStore", Value("ActiveStore"));
  object->set("Type", Value(enum_name(call.machine().network.teredo_state)));
  object->set("ServerName", Value("win10.ipv6.microsoft.com."));
  object->set("RefreshIntervalSeconds", Value(30));
  object->set("ClientPort", Value());
  call.emit(Value(object));
  return {};
}

}  // namespace

std::vector<CommandSpec> tcpip_cmdlets() {
  std::vector<CommandSpec> specs;
  specs.push_back({"Get-NetTCPSetting",
                   {},
                   {{"SettingName", false, 0, {"Setting"}}},
                   get_net_tcp_setting,
                   nullptr});
  specs.push_back({"Get-NetOffloadGlobalSetting", {}, {}, get_net_offload_global_setting, nullptr});
  specs.push_back({"Get-NetTeredoConfiguration",
                   {},
                   {{"PolicyStore", false, -1, {}}},
                   get_net_teredo_configuration,
                   nullptr});
  return specs;
}

}  // namespace winsim::pwsh
