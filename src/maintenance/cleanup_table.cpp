#include "maintenance/cleanup_table.h"

#include <array>

namespace zyne::maintenance {

namespace {

constexpr std::array<std::string_view, 2> kTempFolders = {"$env:TEMP", R"(C:\Windows\Temp)"};
constexpr std::array<std::string_view, 1> kPrefetchFolders = {R"(C:\Windows\Prefetch)"};
constexpr std::array<std::string_view, 1> kUpdateFolders = {
    R"(C:\Windows\SoftwareDistribution\Download)"};

constexpr std::array<CleanupAction, 7> kActions = {{
    {"clean_temp", kTempFolders,
     R"(Remove-Item -Path "$env:TEMP\*","C:\Windows\Temp\*" -Recurse -Force -ErrorAction SilentlyContinue)"},
    {"flush_dns", {}, "ipconfig /flushdns | Out-Null"},
    {"clean_prefetch", kPrefetchFolders,
     R"(Remove-Item -Path 'C:\Windows\Prefetch\*' -Recurse -Force -ErrorAction SilentlyContinue)"},
    {"clean_thumbnails",
     {},
     R"(Remove-Item -Path "$env:LOCALAPPDATA\Microsoft\Windows\Explorer\thumbcache_*.db" -Force -ErrorAction SilentlyContinue)"},
    {"clean_recycle_bin", {}, "Clear-RecycleBin -Force -ErrorAction SilentlyContinue"},
    {"clean_windows_update", kUpdateFolders,
     R"(net stop wuauserv | Out-Null; Remove-Item -Path 'C:\Windows\SoftwareDistribution\Download\*' -Recurse -Force -ErrorAction SilentlyContinue; net start wuauserv | Out-Null)"},
    {"clean_delivery_opt",
     {},
     "Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue"},
}};

}  // namespace

const CleanupAction* find_cleanup_action(std::string_view id) {
  for (const CleanupAction& action : kActions) {
    if (action.id == id) {
      return &action;
    }
  }
  return nullptr;
}

std::vector<const CleanupAction*> known_cleanup_actions(const std::vector<std::string>& ids) {
  std::vector<const CleanupAction*> actions;
  for (const std::string& id : ids) {
    if (const CleanupAction* action = find_cleanup_action(id)) {
      actions.push_back(action);
    }
  }
  return actions;
}

std::string folder_size_script(std::string_view folder) {
  std::string script = R"([math]::Round((Get-ChildItem -Path ")";
  script += folder;
  script +=
      R"(" -Recurse -Force -ErrorAction SilentlyContinue | Measure-Object -Property Length -Sum).Sum / 1MB))";
  return script;
}

}  // namespace zyne::maintenance
