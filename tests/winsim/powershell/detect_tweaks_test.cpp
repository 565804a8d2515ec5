// detect_tweaks for real: the real runner starts the stand-in, which runs every check against a
// simulated PC in one process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dedada/powershell_runner.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_table.h"
#include "pwsh_test_support.h"
#include "runner/scoped_env.h"
#include "winsim/machine/store.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;
using zyne::dedada::TweakState;

// Every file under the machine's folder with its bytes.
std::map<std::string, std::string> files_under(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[fs::relative(entry.path(), root).string()] = bytes.str();
    }
  }
  return files;
}

std::map<std::string, TweakState> detect_all() {
  auto detected = zyne::dedada::detect_tweaks(std::nullopt);
  std::map<std::string, TweakState> states;
  if (!detected.ok()) {
    ADD_FAILURE() << detected.error();
    return states;
  }
  for (const auto& tweak : detected.value()) {
    states[tweak.id] = tweak.state;
  }
  EXPECT_EQ(states.size(), zyne::dedada::tweak_table().size());
  return states;
}

TEST(DetectTweaks, ReadsEveryTweakInOneRunAndLeavesThePcByteIdentical) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const auto journal = folder.root().string() + ".journal";
  zyne::testing::ScopedEnv journaled("WINSIM_JOURNAL", journal);

  // Every apply script, then every check at once: each answers applied, but the one that cannot
  // tell applied from reverted.
  for (const auto& entry : zyne::dedada::tweak_table()) {
    auto applied = zyne::dedada::run_powershell(entry.scripts.apply);
    EXPECT_TRUE(applied.ok()) << entry.id << ": " << applied.error();
  }
  fs::remove(journal);
  const auto before = files_under(folder.root());
  const auto states = detect_all();
  EXPECT_EQ(files_under(folder.root()), before);
  for (const auto& entry : zyne::dedada::tweak_table()) {
    const TweakState expected =
        entry.unknown_when.empty() ? TweakState::kApplied : TweakState::kUnknown;
    EXPECT_EQ(states.at(entry.id), expected) << entry.id;
  }
  // One PowerShell process for the whole set.
  std::ifstream runs(journal);
  std::string line;
  int count = 0;
  while (std::getline(runs, line)) {
    ++count;
  }
  EXPECT_EQ(count, 1);
  fs::remove(journal);
}

TEST(DetectTweaks, AFreshPcLeavesItByteIdenticalToo) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const auto before = files_under(folder.root());
  const auto states = detect_all();
  EXPECT_EQ(files_under(folder.root()), before);
  EXPECT_EQ(states.at("nagle_off"), TweakState::kNotApplied);
  EXPECT_EQ(states.at("power_ultimate"), TweakState::kNotApplied);
}

// A tweak changed back behind the program's back, as a Windows update might: the record still
// says applied, the system says otherwise, and reading it changes neither.
TEST(DetectTweaks, SeesATweakChangedBackWhileTheRecordStaysApplied) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const fs::path roaming = folder.root().string() + ".roaming";
  zyne::testing::ScopedEnv config("XDG_CONFIG_HOME", roaming.string());

  for (const char* id : {"game_mode", "disable_sysmain", "dns_cloudflare"}) {
    ASSERT_TRUE(zyne::dedada::apply_tweak(id).ok()) << id;
  }
  auto changed_back = zyne::dedada::run_powershell(
      "Set-ItemProperty -Path 'HKCU:\\Software\\Microsoft\\GameBar' -Name 'AutoGameModeEnabled' "
      "-Value 0 -Type DWord; sc.exe config SysMain start= auto | Out-Null");
  ASSERT_TRUE(changed_back.ok()) << changed_back.error();

  auto detected = zyne::dedada::detect_tweaks(
      std::vector<std::string>{"game_mode", "disable_sysmain", "dns_cloudflare", "fse_off"});
  ASSERT_TRUE(detected.ok());
  std::map<std::string, TweakState> states;
  for (const auto& tweak : detected.value()) {
    states[tweak.id] = tweak.state;
  }
  EXPECT_EQ(states, (std::map<std::string, TweakState>{{"game_mode", TweakState::kNotApplied},
                                                       {"disable_sysmain", TweakState::kNotApplied},
                                                       {"dns_cloudflare", TweakState::kApplied},
                                                       {"fse_off", TweakState::kNotApplied}}));
  EXPECT_TRUE(zyne::dedada::tweak_status("game_mode"));
  EXPECT_TRUE(zyne::dedada::tweak_status("disable_sysmain"));
  EXPECT_FALSE(zyne::dedada::tweak_status("fse_off"));
  fs::remove_all(roaming);
}

// A check that fails answers unknown for its own tweak only: without elevation the memory
// manager cannot be read, and a PC with no adapter up has no DNS to compare.
TEST(DetectTweaks, AFailingCheckSpoilsNoOther) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  {
    auto change = Transaction::open(folder.root());
    ASSERT_TRUE(change.ok()) << change.error();
    change.value().machine().session.elevated = false;
    ASSERT_TRUE(change.value().commit().ok());
  }
  zyne::testing::ScopedEnv not_elevated("WINSIM_ELEVATED", std::nullopt);
  auto detected = zyne::dedada::detect_tweaks(
      std::vector<std::string>{"game_mode", "disable_memory_compression", "nagle_off"});
  ASSERT_TRUE(detected.ok());
  EXPECT_EQ(detected.value()[0].state, TweakState::kNotApplied);
  EXPECT_EQ(detected.value()[1].state, TweakState::kUnknown);
  EXPECT_EQ(detected.value()[2].state, TweakState::kNotApplied);
}

}  // namespace
}  // namespace winsim::pwsh_test
