#include "dedada/prior_state_facets.h"

#include <algorithm>
#include <map>

#include "dedada/tweak_rows.h"

namespace zyne::dedada::prior {

namespace {

constexpr const char* kRemoved = "removed";
constexpr const char* kProcessor = "54533251-82be-4824-96c1-47b60b740d00";
constexpr const char* kUsb = "2a737441-1930-4402-8d77-b2bebba308a3";

std::string words_of(const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValue::Kind::kDword:
      return std::to_string(value.dword);
    case RegistryValue::Kind::kString:
      return std::string(value.text);
    case RegistryValue::Kind::kRemoved:
      break;
  }
  return kRemoved;
}

Facet registry(std::string path, std::vector<FacetItem> items) {
  return {FacetKind::kRegistry, std::move(path), {}, {}, std::move(items)};
}

Facet service(const std::string& name, std::string revert_sets) {
  return {FacetKind::kService,
          name,
          {},
          name + " service start",
          {{{}, "Disabled", std::move(revert_sets)}}};
}

Facet other(FacetKind kind, std::string label, std::string apply_sets, std::string revert_sets,
            std::string target = {}, std::string subgroup = {}) {
  return {kind,
          std::move(target),
          std::move(subgroup),
          std::move(label),
          {{{}, std::move(apply_sets), std::move(revert_sets)}}};
}

// The literal entries say in their script text what they change; this table says it as data.
std::map<std::string, std::vector<Facet>> literal_facets() {
  const std::string tcpip = R"(HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters)";
  const std::string game_config = R"(HKCU:\System\GameConfigStore)";
  const std::string content =
      R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager)";
  const std::string system_policy = R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\System)";
  std::map<std::string, std::vector<Facet>> table;
  table["power_ultimate"] = {
      other(FacetKind::kActiveScheme, "Active power plan", "Ultimate Performance", "Balanced")};
  table["cpu_unpark"] = {other(FacetKind::kPowerIndex, "Minimum unparked processor cores",
                               "100 (AC and DC)", "10 (AC), DC as applied",
                               "0cc5b647-c1df-4637-891a-dec35c318583", kProcessor)};
  table["usb_suspend_off"] = {other(FacetKind::kPowerIndex, "USB selective suspend", "0 (AC)",
                                    "1 (AC)", "48e6b7a6-50f5-4782-a5d4-53bb8f07e226", kUsb)};
  table["perf_boost_aggressive"] = {other(FacetKind::kPowerIndex, "Processor boost mode", "2 (AC)",
                                          "1 (AC)", "be337238-0d82-4146-a960-4f3749d470c7",
                                          kProcessor)};
  table["disable_hibernation"] = {other(FacetKind::kHibernation, "Hibernation", "off", "on")};
  table["disable_memory_compression"] = {
      other(FacetKind::kMemoryCompression, "Memory compression", "off", "on")};
  table["gamedvr_off"] = {registry(game_config, {{"GameDVR_Enabled", "0", "1"}}),
                          registry(R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\GameDVR)",
                                   {{"AllowGameDVR", "0", kRemoved}})};
  table["fse_off"] = {registry(game_config, {{"GameDVR_FSEBehaviorMode", "2", "0"}})};
  table["mmcss_games"] = {registry(
      R"(HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games)",
      {{"GPU Priority", "8", "8"},
       {"Priority", "6", "2"},
       {"Scheduling Category", "High", "High", "String"},
       {"SFIO Priority", "High", "High", "String"}})};
  for (const char* name : {"XblAuthManager", "XblGameSave", "XboxNetApiSvc", "XboxGipSvc"}) {
    table["disable_xbox_services"].push_back(service(name, "Manual"));
  }
  table["nagle_off"] = {{FacetKind::kInterfaces,
                         tcpip + R"(\Interfaces)",
                         {},
                         {},
                         {{"TcpAckFrequency", "1", kRemoved}, {"TCPNoDelay", "1", kRemoved}}}};
  table["tcp_autotuning"] = {other(FacetKind::kTcpGlobals, "TCP auto-tuning and RSS",
                                   "normal, rss enabled", "normal, rss as applied")};
  table["max_user_ports"] = {
      registry(tcpip, {{"MaxUserPort", "65534", kRemoved}, {"TcpTimedWaitDelay", "30", kRemoved}})};
  table["disable_teredo"] = {other(FacetKind::kTeredo, "Teredo", "disabled", "default")};
  table["dns_cloudflare"] = {
      other(FacetKind::kDns, "DNS servers", "1.1.1.1, 1.0.0.1", "automatic (from DHCP)")};
  table["mouse_accel_off"] = {
      registry(R"(HKCU:\Control Panel\Mouse)", {{"MouseSpeed", "0", "1", "String"},
                                                {"MouseThreshold1", "0", "6", "String"},
                                                {"MouseThreshold2", "0", "10", "String"}})};
  table["keyboard_fast"] = {
      registry(R"(HKCU:\Control Panel\Keyboard)",
               {{"KeyboardDelay", "0", "1", "String"}, {"KeyboardSpeed", "31", "31", "String"}})};
  table["feedback_off"] = {registry(R"(HKCU:\Software\Microsoft\Siuf\Rules)",
                                    {{"NumberOfSIUFInPeriod", "0", kRemoved}})};
  table["telemetry_off"] = {registry(R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\DataCollection)",
                                     {{"AllowTelemetry", "0", "1"}}),
                            service("DiagTrack", "Automatic")};
  table["disable_tips_suggestions"] = {
      registry(content, {{"SubscribedContent-338389Enabled", "0", "1"},
                         {"SystemPaneSuggestionsEnabled", "0", "1"},
                         {"SoftLandingEnabled", "0", "1"}})};
  table["activity_history_off"] = {registry(system_policy, {{"EnableActivityFeed", "0", "1"},
                                                            {"PublishUserActivities", "0", "1"},
                                                            {"UploadUserActivities", "0", "1"}})};
  table["web_search_off"] = {
      registry(R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\Search)",
               {{"BingSearchEnabled", "0", "1"}, {"CortanaConsent", "0", "0"}})};
  // The apply replaces InprocServer32 with an empty key of its own, so everything under it counts.
  table["classic_context_menu"] = {
      {FacetKind::kKeyTree,
       R"(HKCU:\Software\Classes\CLSID\{86ca1aa0-34aa-4e8b-a509-50c905bae2a2}\InprocServer32)",
       {},
       {},
       {{"", "(empty)", kRemoved, "String"}}}};
  table["onedrive_autostart_off"] = {registry(
      R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\Run)",
      {{"OneDrive", kRemoved, R"(%LOCALAPPDATA%\Microsoft\OneDrive\OneDrive.exe /background)",
        "ExpandString"}})};
  Facet packages =
      other(FacetKind::kPackages, "Preinstalled apps", kRemoved, "registered again where kept");
  packages.items.clear();
  for (const char* name :
       {"Microsoft.XboxGamingOverlay", "Microsoft.GetHelp", "Microsoft.Getstarted",
        "Microsoft.BingWeather", "Microsoft.MicrosoftSolitaireCollection"}) {
    packages.items.push_back({name, kRemoved, "registered again where another account kept it"});
  }
  table["debloat_apps"] = {std::move(packages)};
  table["disable_sysmain"] = {service("SysMain", "Automatic")};
  return table;
}

std::map<std::string, std::vector<Facet>> build_facets() {
  std::map<std::string, std::vector<Facet>> table = literal_facets();
  for (const TweakEntry& entry : tweak_table()) {
    if (const RegistryTweak* row = find_registry_tweak(entry.id)) {
      const bool text = row->apply.kind == RegistryValue::Kind::kString;
      table[entry.id] = {
          registry(std::string(row->path), {{std::string(row->name), words_of(row->apply),
                                             words_of(row->revert), text ? "String" : "DWord"}})};
    }
  }
  return table;
}

}  // namespace

const std::vector<Facet>& facets_of(const TweakEntry& entry) {
  // A function-local static is built once, thread-safely, on first use.
  static const std::map<std::string, std::vector<Facet>> table = build_facets();
  static const std::vector<Facet> none;
  const auto found = table.find(entry.id);
  return found != table.end() ? found->second : none;
}

std::vector<std::string> key_chain(std::string_view path) {
  std::vector<std::string> chain;
  const std::size_t root = path.find(":\\");
  std::size_t at = root + 2;
  while (at <= path.size()) {
    const std::size_t next = std::min(path.find('\\', at), path.size());
    chain.emplace_back(path.substr(0, next));
    at = next + 1;
  }
  return chain;
}

}  // namespace zyne::dedada::prior
