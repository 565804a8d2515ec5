#include <string>
#include <vector>

#include "winsim/machine/seed.h"
#include "winsim/machine/seed_parts.h"

namespace winsim::detail {

namespace {

void seed_services(std::vector<Service>& services) {
  struct Row {
    const char* name;
    const char* display;
    ServiceState state;
  };
  const Row rows[] = {
      {"XblAuthManager", "Xbox Live Auth Manager", ServiceState::Stopped},
      {"XblGameSave", "Xbox Live Game Save", ServiceState::Stopped},
      {"XboxNetApiSvc", "Xbox Live Networking Service", ServiceState::Stopped},
      {"XboxGipSvc", "Xbox Accessory Management Service", ServiceState::Stopped},
      {"DiagTrack", "Connected User Experiences and Telemetry", ServiceState::Running},
      {"SysMain", "SysMain", ServiceState::Running},
      {"wuauserv", "Windows Update", ServiceState::Running},
      {"DoSvc", "Delivery Optimization", ServiceState::Running},
      {"Dnscache", "DNS Client", ServiceState::Running},
      {"BITS", "Background Intelligent Transfer Service", ServiceState::Stopped},
      {"WSearch", "Windows Search", ServiceState::Running},
      {"Spooler", "Print Spooler", ServiceState::Running},
      {"Tcpip", "TCP/IP Protocol Driver", ServiceState::Running},
      {"WinDefend", "Microsoft Defender Antivirus Service", ServiceState::Running},
  };
  for (const auto& row : rows)
    services.push_back(Service{row.name, row.display, row.state});
}

PowerScheme scheme(std::string_view guid, std::string name, std::string description, bool hidden,
                   std::uint32_t min_cores, std::uint32_t boost, std::uint32_t usb_suspend,
                   std::uint32_t min_state) {
  const std::string processor = *resolve_power_subgroup("SUB_PROCESSOR");
  const std::string usb(kUsbSubgroup);
  const std::string sleep = *resolve_power_subgroup("SUB_SLEEP");
  PowerScheme out{std::string(guid), std::move(name), std::move(description), hidden, {}};
  out.settings = {
      {processor, *resolve_power_setting("CPMINCORES"), min_cores, min_cores},
      {processor, *resolve_power_setting("PERFBOOSTMODE"), boost, boost},
      {processor, *resolve_power_setting("PROCTHROTTLEMIN"), min_state, min_state},
      {processor, *resolve_power_setting("PROCTHROTTLEMAX"), 100, 100},
      {usb, std::string(kUsbSelectiveSuspend), usb_suspend, usb_suspend},
      {sleep, *resolve_power_setting("STANDBYIDLE"), hidden ? 0u : 1800u, hidden ? 0u : 900u},
  };
  return out;
}

void seed_power(Power& power) {
  power.schemes = {
      scheme(kBalancedScheme, "Balanced",
             "Automatically balances performance with energy consumption on capable hardware.",
             false, 10, 1, 1, 5),
      scheme(kHighPerformanceScheme, "High performance",
             "Favors performance, but may use more energy.", false, 100, 2, 1, 100),
      scheme(kPowerSaverScheme, "Power saver",
             "Saves energy by reducing your computer's performance where possible.", false, 10, 0,
             1, 5),
      scheme(kUltimatePerformanceTemplate, "Ultimate Performance",
             "Provides ultimate performance on higher end PCs.", true, 100, 2, 0, 100),
  };
  power.active = std::string(kBalancedScheme);
  power.hibernate = true;
}

void seed_network(Network& network) {
  network.tcp_globals = {{"rss", "enabled"},
                         {"autotuninglevel", "normal"},
                         {"ecncapability", "disabled"},
                         {"timestamps", "allowed"},
                         {"rsc", "enabled"},
                         {"fastopen", "enabled"},
                         {"hystart", "enabled"},
                         {"prr", "enabled"}};
  network.teredo_state = "default";
  NetAdapter ethernet;
  ethernet.name = "Ethernet";
  ethernet.description = "Intel(R) Ethernet Controller I225-V";
  ethernet.status = "Up";
  ethernet.mac_address = "3C-7C-3F-1A-2B-4D";
  ethernet.link_speed = "2.5 Gbps";
  ethernet.if_index = 12;
  ethernet.interface_guid = "{3f1c2a7e-8b4d-4e6a-9c5f-2d7e1b8a4c60}";
  ethernet.dhcp_dns = {"192.168.1.1"};
  NetAdapter wifi;
  wifi.name = "Wi-Fi";
  wifi.description = "Intel(R) Wi-Fi 6E AX210 160MHz";
  wifi.status = "Disconnected";
  wifi.mac_address = "A4-B1-C1-5E-6F-70";
  wifi.link_speed = "0 bps";
  wifi.if_index = 18;
  wifi.interface_guid = "{9a6e4b21-5c3d-47f8-b1e2-6f0a8d9c7e35}";
  wifi.interface_metric = 35;
  network.adapters = {ethernet, wifi};
  // A DHCP lease's default route and the on-link subnet route (next hop 0.0.0.0). RouteMetric: 256
  // is a route's automatic metric (rakhesh.com, "Automatic Metric and Windows routing"); the 0 of
  // the DHCP default route has no source found (a real PC may show 0 or 256; only the sum with
  // InterfaceMetric decides).
  network.routes = {{"0.0.0.0/0", "192.168.1.1", ethernet.if_index, 0},
                    {"192.168.1.0/24", "0.0.0.0", ethernet.if_index, 256}};
}

void seed_packages(Packages& packages) {
  struct Row {
    const char* name;
    const char* version;
    const char* architecture;
  };
  // The five preinstalled apps the debloat tweak names come first; the others show that removal
  // picks only its own (Microsoft.XboxIdentityProvider shares a prefix with the Xbox overlay).
  const Row rows[] = {
      {"Microsoft.XboxGamingOverlay", "7.325.5191.0", "X64"},
      {"Microsoft.GetHelp", "10.2409.22951.0", "X64"},
      {"Microsoft.Getstarted", "10.2312.1.0", "X64"},
      {"Microsoft.BingWeather", "4.53.60911.0", "X64"},
      {"Microsoft.MicrosoftSolitaireCollection", "4.22.11200.0", "X64"},
      {"Microsoft.XboxIdentityProvider", "12.115.1001.0", "X64"},
      {"Microsoft.Xbox.TCUI", "1.24.10001.0", "X64"},
      {"Microsoft.WindowsCalculator", "11.2411.1.0", "X64"},
      {"Microsoft.WindowsNotepad", "11.2410.21.0", "X64"},
      {"Microsoft.Windows.Photos", "2024.11120.5010.0", "X64"},
      {"Microsoft.WindowsStore", "22411.1401.5.0", "X64"},
      {"Microsoft.Paint", "11.2410.28.0", "X64"},
      {"Microsoft.ScreenSketch", "11.2410.28.0", "X64"},
      {"Microsoft.VCLibs.140.00", "14.0.33519.0", "X64"},
  };
  for (const auto& row : rows) {
    AppPackage package;
    package.name = row.name;
    package.publisher =
        "CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US";
    package.version = row.version;
    package.architecture = row.architecture;
    package.publisher_id = "8wekyb3d8bbwe";
    package.install_location = "C:\\Program Files\\WindowsApps\\" + package.package_full_name();
    package.current_user = true;
    package.other_users = true;  // provisioned in the image for every new account
    packages.installed.push_back(std::move(package));
  }
}

// Services and the system's own processes run in session 0, the signed-in user's programs and
// that session's winlogon and dwm in session 1 (learn.microsoft.com, "Application Compatibility -
// Session 0 Isolation": services run in session 0, the first user logs on in session 1).
void seed_processes(Processes& processes) {
  processes.running = {{"System", 4, 0},           {"smss", 412, 0},      {"csrss", 640, 0},
                       {"wininit", 724, 0},        {"services", 868, 0},  {"lsass", 884, 0},
                       {"svchost", 1012, 0},       {"svchost", 1096, 0},  {"winlogon", 1156, 1},
                       {"dwm", 1340, 1},           {"explorer", 5124, 1}, {"SearchHost", 6240, 1},
                       {"RuntimeBroker", 6412, 1}, {"OneDrive", 7308, 1}, {"msedge", 8120, 1}};
  processes.next_pid = 9000;
}

void seed_environment(Environment& environment) {
  const std::string profile(kUserProfile);
  environment.variables = {
      {"ALLUSERSPROFILE", "C:\\ProgramData"},
      {"APPDATA", profile + "\\AppData\\Roaming"},
      {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
      {"COMPUTERNAME", "DESKTOP-7Q2K9LM"},
      {"ComSpec", "C:\\WINDOWS\\system32\\cmd.exe"},
      {"HOMEDRIVE", "C:"},
      {"HOMEPATH", "\\Users\\User"},
      {"LOCALAPPDATA", std::string(kUserLocalAppData)},
      {"NUMBER_OF_PROCESSORS", "16"},
      {"OneDrive", profile + "\\OneDrive"},
      {"OS", "Windows_NT"},
      {"Path",
       "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem;"
       "C:\\WINDOWS\\System32\\WindowsPowerShell\\v1.0\\;" +
           profile + "\\AppData\\Local\\Microsoft\\WindowsApps;"},
      {"PATHEXT", ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC;.CPL"},
      {"PROCESSOR_ARCHITECTURE", "AMD64"},
      {"ProgramData", "C:\\ProgramData"},
      {"ProgramFiles", "C:\\Program Files"},
      {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
      {"ProgramW6432", "C:\\Program Files"},
      {"PUBLIC", "C:\\Users\\Public"},
      {"SystemDrive", "C:"},
      {"SystemRoot", "C:\\WINDOWS"},
      {"TEMP", std::string(kUserTemp)},
      {"TMP", std::string(kUserTemp)},
      {"USERDOMAIN", "DESKTOP-7Q2K9LM"},
      {"USERNAME", std::string(kUserName)},
      {"USERPROFILE", profile},
      {"windir", "C:\\WINDOWS"},
  };
}

}  // namespace

void seed_system_state(Machine& machine) {
  seed_services(machine.services);
  seed_power(machine.power);
  seed_network(machine.network);
  seed_packages(machine.packages);
  machine.memory = MemoryAgent{};
  machine.restore = Restore{};  // System Restore off for C:, no restore points
  seed_processes(machine.processes);
  seed_environment(machine.environment);
  machine.session = Session{};
  machine.session.user_name = std::string(kUserName);
  machine.hardware.video_controllers = {"NVIDIA GeForce RTX 4070"};
}

}  // namespace winsim::detail
