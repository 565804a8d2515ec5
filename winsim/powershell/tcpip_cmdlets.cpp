// Cmdlets of the NetTCPIP and NetworkTransition modules that read what netsh sets: the TCP
// templates' auto-tuning level, the global offload settings and the Teredo configuration. Their
// enumeration properties come out as the English names (Normal, Enabled, Disabled) in every
// display language, as PowerShell shows them; reading needs no elevation.
#include <algorithm>
#include <array>
#include <string_view>

#include "commands.h"
#include "interface_index.h"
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

// The six templates Windows 10 and 11 keep, in the order `Get-NetTCPSetting | Select SettingName`
// lists them (Microsoft's networking blog "TCP Templates for Windows Server 2019", mirrored at
// argonsys.com). Automatic only picks between Internet and Datacenter and has no values of its
// own; the others all follow netsh's global auto-tuning level (that each template follows it is
// this stand-in's simplification, listed in docs/windows-check.md for a real PC).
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

// Get-NetOffloadGlobalSetting's properties and their enumeration names as
// Set-NetOffloadGlobalSetting documents them
// (learn.microsoft.com/powershell/module/netadapter/set-netoffloadglobalsetting: ReceiveSideScaling
// and ReceiveSegmentCoalescing Enabled/Disabled); the fixed values of the others are a typical
// Windows 10 PC's, no listing found.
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

// The active store's configuration: one object, its Type what netsh's `set state` last chose,
// named as the TeredoType enumeration (Set-NetTeredoConfiguration -Type: Default, Disabled,
// Client, Enterpriseclient; learn.microsoft.com/powershell/module/networktransition). The server
// name and refresh interval are the Windows 10 defaults as far as known (no listing found).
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

bool wanted_index(const std::vector<std::uint32_t>& indexes, std::uint32_t index) {
  return indexes.empty() || std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

// Only IPv4 is simulated: asking for IPv6 alone finds nothing.
bool ipv4_wanted(CommandCall& call) {
  const auto families = call.texts("AddressFamily");
  return families.empty() || std::any_of(families.begin(), families.end(),
                                         [](const auto& f) { return winsim::iequals(f, "IPv4"); });
}

// Get-NetRoute (learn.microsoft.com/powershell/module/nettcpip/get-netroute): the routing table,
// one MSFT_NetRoute a route, by -DestinationPrefix (wildcards allowed), -InterfaceIndex or
// -InterfaceAlias; nothing found for a named prefix is an error.
Flow<void> get_net_route(CommandCall& call) {
  auto indexes = interface_indexes(call);
  if (!indexes.ok()) {
    return indexes.stop();
  }
  const auto prefixes = call.texts("DestinationPrefix");
  const auto aliases = call.texts("InterfaceAlias");
  const auto& network = call.machine().network;
  bool any = false;
  for (const auto& route : ipv4_wanted(call) ? network.routes : std::vector<winsim::NetRoute>{}) {
    const winsim::NetAdapter* adapter = network.find_adapter(route.if_index);
    const std::string alias = adapter != nullptr ? adapter->name : std::string();
    const bool prefix_ok =
        prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(), [&](auto& p) {
          return winsim::wildcard_match(p, route.destination_prefix);
        });
    const bool alias_ok =
        aliases.empty() || std::any_of(aliases.begin(), aliases.end(),
                                       [&](auto& a) { return winsim::wildcard_match(a, alias); });
    if (!prefix_ok || !alias_ok || !wanted_index(indexes.value(), route.if_index)) {
      continue;
    }
    auto object = make_object(
        "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/MSFT_NetRoute",
        route.destination_prefix);
    object->set("DestinationPrefix", Value(route.destination_prefix));
    object->set("NextHop", Value(route.next_hop));
    object->set("RouteMetric", Value(static_cast<std::int64_t>(route.route_metric)));
    object->set("ifIndex", Value(static_cast<std::int64_t>(route.if_index)));
    object->set("InterfaceIndex", Value(static_cast<std::int64_t>(route.if_index)));
    object->set("InterfaceAlias", Value(alias));
    object->set("AddressFamily", Value("IPv4"));
    call.emit(Value(object));
    any = true;
  }
  if (!any && !prefixes.empty() && !winsim::has_wildcards(prefixes.front())) {
    return call.error(
        "No MSFT_NetRoute objects found with property 'DestinationPrefix' equal to '" +
            prefixes.front() + "'.  Verify the value of the property and retry.",
        "ObjectNotFound", "CimJobException", "CmdletizationQuery_NotFound_DestinationPrefix",
        prefixes.front());
  }
  return {};
}

// Get-NetIPInterface (learn.microsoft.com/powershell/module/nettcpip/get-netipinterface): per
// adapter its IPv4 InterfaceMetric and ConnectionState (Connected while the adapter is up).
Flow<void> get_net_ip_interface(CommandCall& call) {
  auto indexes = interface_indexes(call);
  if (!indexes.ok()) {
    return indexes.stop();
  }
  const auto aliases = call.texts("InterfaceAlias");
  bool any = false;
  for (const auto& adapter :
       ipv4_wanted(call) ? call.machine().network.adapters : std::vector<winsim::NetAdapter>{}) {
    const bool alias_ok =
        aliases.empty() || std::any_of(aliases.begin(), aliases.end(), [&](auto& a) {
          return winsim::wildcard_match(a, adapter.name);
        });
    if (!alias_ok || !wanted_index(indexes.value(), adapter.if_index)) {
      continue;
    }
    auto object = make_object(
        "Microsoft.Management.Infrastructure.CimInstance#ROOT/StandardCimv2/MSFT_NetIPInterface",
        adapter.name);
    object->set("ifIndex", Value(static_cast<std::int64_t>(adapter.if_index)));
    object->set("InterfaceIndex", Value(static_cast<std::int64_t>(adapter.if_index)));
    object->set("InterfaceAlias", Value(adapter.name));
    object->set("AddressFamily", Value("IPv4"));
    object->set("InterfaceMetric", Value(static_cast<std::int64_t>(adapter.interface_metric)));
    object->set("ConnectionState", Value(adapter.status == "Up" ? "Connected" : "Disconnected"));
    // Dhcp is whether the interface takes its address from DHCP (Set-NetIPInterface -Dhcp), not
    // its DNS servers: static DNS servers leave it Enabled. The simulated adapters all have a
    // DHCP address.
    object->set("Dhcp", Value("Enabled"));
    call.emit(Value(object));
    any = true;
  }
  if (aliases.empty() && call.texts("AddressFamily").empty()) {
    return report_unmatched_indexes(call, "MSFT_NetIPInterface", indexes.value(),
                                    call.machine().network);
  }
  if (!any && indexes.value().size() == 1) {
    return no_object_with_index(call, "MSFT_NetIPInterface", indexes.value().front());
  }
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
  specs.push_back({"Get-NetRoute",
                   {},
                   {{"DestinationPrefix", false, 0, {}},
                    {"InterfaceIndex", false, -1, {"ifIndex"}},
                    {"InterfaceAlias", false, -1, {"ifAlias"}},
                    {"AddressFamily", false, -1, {}}},
                   get_net_route,
                   nullptr});
  specs.push_back({"Get-NetIPInterface",
                   {},
                   {{"InterfaceAlias", false, 0, {"ifAlias"}},
                    {"InterfaceIndex", false, -1, {"ifIndex"}},
                    {"AddressFamily", false, -1, {}}},
                   get_net_ip_interface,
                   nullptr});
  specs.push_back({"Get-NetTeredoConfiguration",
                   {},
                   {{"PolicyStore", false, -1, {}}},
                   get_net_teredo_configuration,
                   nullptr});
  return specs;
}

}  // namespace winsim::pwsh
