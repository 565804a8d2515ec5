#include "dedada/tweak_rows.h"

namespace zyne::dedada {

namespace {

constexpr RegistryTweak kRegistryTweaks[] = {
    {"net_throttling_off",
     R"(HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile)",
     "NetworkThrottlingIndex", dword_value(0xFFFFFFFF), dword_value(10)},
    {"qos_reserve_off", R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\Psched)", "NonBestEffortLimit",
     dword_value(0), value_removed()},
    {"mouse_hover_fast", R"(HKCU:\Control Panel\Mouse)", "MouseHoverTime", string_value("0"),
     string_value("400")},
    {"sticky_keys_off", R"(HKCU:\Control Panel\Accessibility\StickyKeys)", "Flags",
     string_value("506"), string_value("510")},
    {"filter_keys_off", R"(HKCU:\Control Panel\Accessibility\Keyboard Response)", "Flags",
     string_value("122"), string_value("126")},
};

std::vector<TweakEntry> literal_rows() {
  return {
      {"nagle_off",
       {R"(Get-ChildItem 'HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces' | ForEach-Object { Set-ItemProperty -Path $_.PSPath -Name 'TcpAckFrequency' -Value 1 -Type DWord -Force; Set-ItemProperty -Path $_.PSPath -Name 'TCPNoDelay' -Value 1 -Type DWord -Force })",
        R"(Get-ChildItem 'HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces' | ForEach-Object { Remove-ItemProperty -Path $_.PSPath -Name 'TcpAckFrequency' -ErrorAction SilentlyContinue; Remove-ItemProperty -Path $_.PSPath -Name 'TCPNoDelay' -ErrorAction SilentlyContinue })"}},
      {"tcp_autotuning",
       {"netsh int tcp set global autotuninglevel=normal | Out-Null; netsh int tcp set global "
        "rss=enabled | Out-Null",
        "netsh int tcp set global autotuninglevel=normal | Out-Null"}},
      {"max_user_ports",
       {R"($p='HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters'; Set-ItemProperty -Path $p -Name 'MaxUserPort' -Value 65534 -Type DWord -Force; Set-ItemProperty -Path $p -Name 'TcpTimedWaitDelay' -Value 30 -Type DWord -Force)",
        R"($p='HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters'; Remove-ItemProperty -Path $p -Name 'MaxUserPort' -ErrorAction SilentlyContinue; Remove-ItemProperty -Path $p -Name 'TcpTimedWaitDelay' -ErrorAction SilentlyContinue)"}},
      {"disable_teredo",
       {"netsh interface teredo set state disabled | Out-Null",
        "netsh interface teredo set state default | Out-Null"}},
      {"dns_cloudflare",
       {"$a=(Get-NetAdapter | Where-Object Status -eq 'Up' | Select-Object -First 1).Name; "
        "Set-DnsClientServerAddress -InterfaceAlias $a -ServerAddresses ('1.1.1.1','1.0.0.1')",
        "$a=(Get-NetAdapter | Where-Object Status -eq 'Up' | Select-Object -First 1).Name; "
        "Set-DnsClientServerAddress -InterfaceAlias $a -ResetServerAddresses"}},
      {"mouse_accel_off",
       {R"($p='HKCU:\Control Panel\Mouse'; Set-ItemProperty -Path $p -Name 'MouseSpeed' -Value '0' -Type String; Set-ItemProperty -Path $p -Name 'MouseThreshold1' -Value '0' -Type String; Set-ItemProperty -Path $p -Name 'MouseThreshold2' -Value '0' -Type String)",
        R"($p='HKCU:\Control Panel\Mouse'; Set-ItemProperty -Path $p -Name 'MouseSpeed' -Value '1' -Type String; Set-ItemProperty -Path $p -Name 'MouseThreshold1' -Value '6' -Type String; Set-ItemProperty -Path $p -Name 'MouseThreshold2' -Value '10' -Type String)"}},
      {"keyboard_fast",
       {R"($p='HKCU:\Control Panel\Keyboard'; Set-ItemProperty -Path $p -Name 'KeyboardDelay' -Value '0' -Type String; Set-ItemProperty -Path $p -Name 'KeyboardSpeed' -Value '31' -Type String)",
        R"($p='HKCU:\Control Panel\Keyboard'; Set-ItemProperty -Path $p -Name 'KeyboardDelay' -Value '1' -Type String; Set-ItemProperty -Path $p -Name 'KeyboardSpeed' -Value '31' -Type String)"}},
  };
}

}  // namespace

std::vector<TweakEntry> network_and_input_rows() {
  std::vector<TweakEntry> rows = literal_rows();
  for (const RegistryTweak& tweak : kRegistryTweaks) {
    rows.push_back(registry_entry(tweak));
  }
  return rows;
}

}  // namespace zyne::dedada
