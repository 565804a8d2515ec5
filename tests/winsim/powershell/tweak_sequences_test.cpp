// Every tweak turned off twice, on twice and off again through the real runner and the stand-in,
// on a fresh PC and on PCs that already hold what a script would make so (keys missing, services
// this edition lacks, app packages gone), in every display language the stand-in speaks: each
// answer succeeds, each script run again changes nothing, and the PC ends with the tweak off.
// Then the answer of a script whose
// step fails: that step's own message and nothing of the script around it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "dedada/power_scripts.h"
#include "dedada/powershell_runner.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_table.h"
#include "pc_seeds.h"
#include "pwsh_test_support.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;

struct SequenceCase {
  Language language;
  Seed seed;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << language_tag(c.language) << " " << c.seed.name;
}

void set_language(const MachineFolder& folder, Language language) {
  change_machine(folder, [&](Machine& machine) { machine.session.language = language; });
}

// The PC as stored, but for the processes it ran (Explorer's restarts).
nlohmann::json pc_state(const MachineFolder& folder) {
  std::ifstream in(folder.root() / "machine.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json state = nlohmann::json::parse(text.str());
  state.erase("processes");
  return state;
}

using zyne::dedada::TweakState;

// The state the tweak's own check reads.
TweakState detected(const std::string& id) {
  const auto answer = zyne::dedada::detect_tweaks(std::vector<std::string>{id});
  return answer.ok() && answer.value().size() == 1 ? answer.value().front().state
                                                   : TweakState::kUnknown;
}

class TweakSequences : public testing::TestWithParam<SequenceCase> {};

// Each script leaves the PC as it found it when run a second time, and the last revert leaves
// the tweak off: on a fresh PC its check reads it as not applied, as it read it applied before.
TEST_P(TweakSequences, RevertRevertApplyApplyRevertAllSucceedAndEndReverted) {
  const SequenceCase& c = GetParam();
  MachineFolder folder;
  set_language(folder, c.language);
  if (c.seed.change != nullptr) {
    change_machine(folder, c.seed.change);
  }
  StandInEnvironment environment(folder.root());
  const bool fresh = c.seed.change == nullptr;
  for (const auto& entry : zyne::dedada::tweak_table()) {
    std::vector<std::string> failures;
    std::vector<nlohmann::json> states;
    const bool undecidable = !entry.unknown_when.empty();
    for (const std::string* script :
         {&entry.scripts.revert, &entry.scripts.revert, &entry.scripts.apply, &entry.scripts.apply,
          &entry.scripts.revert}) {
      const auto answer = zyne::dedada::run_powershell(*script);
      const std::string step = "step " + std::to_string(states.size() + 1);
      if (!answer.ok()) {
        failures.push_back(step + ": " + answer.error());
      }
      states.push_back(pc_state(folder));
      if (fresh && states.size() == 4 && !undecidable &&
          detected(entry.id) != TweakState::kApplied) {
        failures.push_back("its check does not read it as applied after the applies");
      }
    }
    if (states[1] != states[0]) {
      failures.push_back("a second revert changed the PC");
    }
    if (states[3] != states[2]) {
      failures.push_back("a second apply changed the PC");
    }
    if (fresh && !undecidable && detected(entry.id) != TweakState::kNotApplied) {
      failures.push_back("its check does not read it as not applied at the end");
    }
    for (const auto& failure : failures) {
      ADD_FAILURE() << entry.id << ", " << failure;
    }
  }
}

std::vector<SequenceCase> sequence_cases() {
  std::vector<SequenceCase> cases;
  for (const Language language : winsim::kDisplayLanguages) {
    for (const Seed& seed : kSeeds) {
      cases.push_back({language, seed});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndSeed, TweakSequences, testing::ValuesIn(sequence_cases()),
                         [](const auto& test_info) {
                           std::string tag(language_tag(test_info.param.language));
                           std::erase(tag, '-');
                           return tag + "_" + test_info.param.seed.name;
                         });

// A script whose step fails answers that step's message, also when later steps would succeed,
// and never PowerShell's view of the script line with its position and tildes.
void not_elevated(Machine& machine) {
  machine.session.elevated = false;
}

// The first Xbox service launched protected: its sc.exe config is refused even when elevated,
// while the three after it could be changed.
void first_xbox_service_protected(Machine& machine) {
  const KeyPath key =
      parse_ps_registry_path(R"(HKLM:\SYSTEM\CurrentControlSet\Services\XblAuthManager)").value();
  machine.registry.set_value(key, RegistryValue::dword("LaunchProtected", 3));
}

// Every scheme without one power setting, as on a PC whose firmware does not offer it.
template <const std::string_view& kSetting>
void lacks_setting(Machine& machine) {
  for (auto& scheme : machine.power.schemes) {
    std::erase_if(scheme.settings,
                  [](const winsim::PowerSettingValue& v) { return v.setting == kSetting; });
  }
}

void lacks_balanced_scheme(Machine& machine) {
  std::erase_if(machine.power.schemes, [](const winsim::PowerScheme& scheme) {
    return scheme.guid == "381b4222-f694-41f0-9685-ff5bb260df2e";
  });
}

// Game DVR turned off by policy, then the token lost its elevation: the revert's HKCU step
// succeeds, the policy removal after it is refused.
void game_dvr_policy_not_elevated(Machine& machine) {
  auto policy = parse_ps_registry_path(R"(HKLM:\SOFTWARE\Policies\Microsoft\Windows\GameDVR)");
  machine.registry.create_key(policy.value());
  (void)machine.registry.set_value(policy.value(), winsim::RegistryValue::dword("AllowGameDVR", 0));
  not_elevated(machine);
}

// The user's GameConfigStore key refuses writing by its access list, to an administrator too.
void game_config_store_denied(Machine& machine) {
  const auto key = parse_ps_registry_path(R"(HKCU:\System\GameConfigStore)").value();
  machine.registry.create_key(key);
  machine.registry.find_key(key)->write_denied = true;
}

void no_default_route(Machine& machine) {
  machine.network.routes.clear();
}

constexpr const char* kPowercfgNotFound =
    "The power scheme, subgroup or setting specified does not exist.";

constexpr const char* kMmAgentDenied =
    "Access is denied. (Exception from HRESULT: 0x80070005 (E_ACCESSDENIED))";

struct FailingCase {
  std::string id;
  bool apply;
  void (*prepare)(Machine&);
  std::string message;
};

TEST(TweakFailures, AFailingStepAnswersItsOwnMessageAlone) {
  const FailingCase cases[] = {
      // Without elevation HKLM is read-only: the HKCU step before it succeeds.
      {"gamedvr_off", true, not_elevated, "Requested registry access is not allowed."},
      {"net_throttling_off", true, not_elevated, "Requested registry access is not allowed."},
      {"disable_cortana", true, not_elevated, "Requested registry access is not allowed."},
      {"disable_sysmain", true, not_elevated, "[SC] OpenService FAILED 5: Access is denied."},
      {"disable_xbox_services", false, not_elevated,
       "[SC] OpenService FAILED 5: Access is denied."},
      {"disable_xbox_services", true, first_xbox_service_protected,
       "[SC] OpenService FAILED 5: Access is denied."},
      // The power tweaks: the index step fails, the setactive after it would succeed.
      {"cpu_unpark", true, lacks_setting<zyne::dedada::kCoreParkingMinCores>, kPowercfgNotFound},
      {"perf_boost_aggressive", true, lacks_setting<zyne::dedada::kPerfBoostMode>,
       kPowercfgNotFound},
      {"usb_suspend_off", false, lacks_setting<zyne::dedada::kUsbSelectiveSuspend>,
       kPowercfgNotFound},
      {"power_ultimate", false, lacks_balanced_scheme, kPowercfgNotFound},
      {"dns_cloudflare", true, no_default_route, "no network adapter carries the default route"},
      // The HKLM step of a revert is refused: the revert fails with the registry's message.
      {"mmcss_games", false, not_elevated, "Requested registry access is not allowed."},
      {"telemetry_off", false, not_elevated, "Requested registry access is not allowed."},
      {"gamedvr_off", false, game_dvr_policy_not_elevated,
       "Requested registry access is not allowed."},
      // A denied HKCU key: the revert's first step fails, also elevated.
      {"gamedvr_off", false, game_config_store_denied, "Requested registry access is not allowed."},
      {"fse_off", false, game_config_store_denied, "Requested registry access is not allowed."},
      // The memory manager's cmdlets need an elevated token, both ways.
      {"disable_memory_compression", true, not_elevated, kMmAgentDenied},
      {"disable_memory_compression", false, not_elevated, kMmAgentDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    MachineFolder folder;
    change_machine(folder, c.prepare);
    StandInEnvironment environment(folder.root());
    const auto* scripts = zyne::dedada::tweak_scripts(c.id);
    ASSERT_NE(scripts, nullptr);
    const auto answer = zyne::dedada::run_powershell(c.apply ? scripts->apply : scripts->revert);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.message);
  }
}

// Under Constrained Language, which refuses the .NET call that writes the message alone, the
// failure still says its message (in the error view) and still fails.
TEST(TweakFailures, UnderConstrainedLanguageTheMessageIsStillSaid) {
  MachineFolder folder;
  change_machine(folder, [](Machine& machine) {
    no_default_route(machine);
    machine.session.language_mode = LanguageMode::Constrained;
  });
  StandInEnvironment environment(folder.root());
  const auto answer =
      zyne::dedada::run_powershell(zyne::dedada::tweak_scripts("dns_cloudflare")->apply);
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().starts_with("no network adapter carries the default route"))
      << answer.error();
  EXPECT_EQ(answer.error().find("Method invocation"), std::string::npos) << answer.error();
}

// The script stops at the failing step: the services after the refused one keep their start.
TEST(TweakFailures, StepsAfterTheFailingOneDoNotRun) {
  MachineFolder folder;
  change_machine(folder, first_xbox_service_protected);
  StandInEnvironment environment(folder.root());
  ASSERT_FALSE(
      zyne::dedada::run_powershell(zyne::dedada::tweak_scripts("disable_xbox_services")->apply)
          .ok());
  const auto machine = folder.load();
  EXPECT_EQ(service_start_type(*machine, "XblGameSave"), StartType::Manual);
}

}  // namespace
}  // namespace winsim::pwsh_test
