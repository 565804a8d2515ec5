#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace winsim {

struct Machine;

struct NetAdapter {
  std::string name;         // InterfaceAlias / Name: "Ethernet"
  std::string description;  // InterfaceDescription
  std::string status;       // "Up", "Disconnected", "Disabled"
  std::string mac_address;  // "00-1A-2B-3C-4D-5E"
  std::string link_speed;   // "1 Gbps"
  std::uint32_t if_index = 0;
  std::string interface_guid;  // "{...}", the Tcpip\Parameters\Interfaces subkey
  // NetIPInterface's IPv4 InterfaceMetric. Automatic values as a Windows 10 listing shows them
  // (`netsh interface ipv4 show interfaces` in microsoft/WSL#5821): 25 for a wired link, 35 for
  // Wi-Fi, 15 for a vEthernet switch. Microsoft's published table (KB 299540, Windows XP's: 5 for
  // 2 Gbps or more, 10 above 200 Mbps...) no longer gives Windows 10's numbers; no current table
  // was found.
  std::uint32_t interface_metric = 25;
  std::vector<std::string> static_dns;  // empty: automatic (from DHCP)
  std::vector<std::string> dhcp_dns;    // what DHCP hands out

  bool dns_automatic() const { return static_dns.empty(); }
  const std::vector<std::string>& dns_servers() const {
    return static_dns.empty() ? dhcp_dns : static_dns;
  }
};

// One IPv4 route of the routing table (Get-NetRoute): 0.0.0.0/0 is a default route. Windows
// sends by the lowest sum of RouteMetric and the interface's InterfaceMetric
// (learn.microsoft.com/previous-versions/windows/powershell-scripting/hh826126(v=wps.620)).
struct NetRoute {
  std::string destination_prefix;  // "0.0.0.0/0", "10.8.0.0/16"
  std::string next_hop;            // "192.168.1.1", "0.0.0.0" on-link
  std::uint32_t if_index = 0;
  std::uint32_t route_metric = 0;
};

// Set-DnsClientServerAddress: the adapter's static servers (empty: DHCP's again), kept where
// Windows keeps them too, comma-separated in the NameServer value of the interface's key under
// HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces.
void set_static_dns(Machine& machine, NetAdapter& adapter, std::vector<std::string> servers);

class Network {
 public:
  // netsh int tcp global parameters in `show global` order, e.g. {"autotuninglevel", "normal"},
  // {"rss", "enabled"}. Names and values are lower case.
  std::vector<std::pair<std::string, std::string>> tcp_globals;
  std::string teredo_state = "default";  // netsh interface teredo set state <type>
  std::vector<NetAdapter> adapters;      // in ifIndex order
  std::vector<NetRoute> routes;          // IPv4, in the order Get-NetRoute lists them
  std::uint64_t dns_cache_flushes = 0;   // ipconfig /flushdns

  std::optional<std::string> tcp_global(std::string_view name) const;
  // Checks the parameter and value the way netsh does (autotuninglevel=disabled|highlyrestricted|
  // restricted|normal|experimental, rss=enabled|disabled, ...); case-insensitive, stored lower.
  zyne::Result<void> set_tcp_global(std::string_view name, std::string_view value);
  // disabled, client, enterpriseclient, natawareclient, server, default.
  zyne::Result<void> set_teredo_state(std::string_view state);

  NetAdapter* find_adapter(std::string_view name);  // case-insensitive
  NetAdapter* find_adapter(std::uint32_t if_index);
  const NetAdapter* find_adapter(std::uint32_t if_index) const;
  const NetAdapter* find_adapter(std::string_view name) const;
};

}  // namespace winsim
