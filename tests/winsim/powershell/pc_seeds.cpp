#include "pc_seeds.h"

#include "winsim/machine/registry_path.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh_test {
namespace {

// The keys the tweaks' scripts write under, as a PC that never had them would lack them.
const char* const kTweakKeys[] = {
    R"(HKLM:\SOFTWARE\Policies\Google\Chrome)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Edge)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Dsh)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\Psched)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\Windows Search)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\GameDVR)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\DataCollection)",
    R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\System)",
    R"(HKLM:\SYSTEM\CurrentControlSet\Control\Power\PowerThrottling)",
    R"(HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games)",
    R"(HKCU:\Software\Policies\Microsoft\Windows\WindowsCopilot)",
    R"(HKCU:\Software\Microsoft\Siuf\Rules)",
    R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager)",
    R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\Search)",
    R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\SearchSettings)",
    R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize)",
    R"(HKCU:\Software\Microsoft\Windows\CurrentVersion\BackgroundAccessApplications)",
    R"(HKCU:\Software\Microsoft\GameBar)",
    R"(HKCU:\System\GameConfigStore)",
    R"(HKCU:\Software\Classes\CLSID\{86ca1aa0-34aa-4e8b-a509-50c905bae2a2})",
};

const char* const kTweakServices[] = {"XblAuthManager", "XblGameSave", "XboxNetApiSvc",
                                      "XboxGipSvc",     "DiagTrack",   "SysMain"};

void without_tweak_keys(Machine& machine) {
  for (const char* key : kTweakKeys) {
    (void)machine.registry.delete_key(parse_ps_registry_path(key).value(), true);
  }
}

// An edition without these services: no service and no service key.
void without_services(Machine& machine) {
  for (const char* name : kTweakServices) {
    std::erase_if(machine.services,
                  [&](const Service& service) { return iequals(service.name, name); });
    (void)machine.registry.delete_key(
        parse_ps_registry_path(std::string(R"(HKLM:\SYSTEM\CurrentControlSet\Services\)") + name)
            .value(),
        true);
  }
}

// Every app package gone for every account, as after a removal on all of them.
void without_packages(Machine& machine) {
  machine.packages.installed.clear();
}

}  // namespace

const Seed kSeeds[4] = {{"fresh", nullptr},
                        {"keys_missing", without_tweak_keys},
                        {"services_missing", without_services},
                        {"packages_gone", without_packages}};

}  // namespace winsim::pwsh_test
