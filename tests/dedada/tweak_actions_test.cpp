#include "dedada/tweak_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dedada/tweak_table.h"
#include "runner/scoped_env.h"
#include "store_folder.h"
#include "support/latch.h"

namespace zyne::dedada {
namespace {

// Stands in for PowerShell: records every script and answers a fixed outcome.
struct FakeRunner {
  std::vector<std::string> scripts;
  Result<std::string> outcome = std::string("some output");

  ScriptRunner runner() {
    return [this](std::string_view script) {
      scripts.emplace_back(script);
      return outcome;
    };
  }
};

using TweakActions = StoreFolder;

TEST_F(TweakActions, ApplyAndRevertRunTheirScriptAndRecordTheOutcome) {
  FakeRunner fake;
  ASSERT_TRUE(apply_tweak("game_mode", fake.runner()).ok());
  EXPECT_TRUE(tweak_status("game_mode"));
  ASSERT_TRUE(revert_tweak("game_mode", fake.runner()).ok());
  EXPECT_FALSE(tweak_status("game_mode"));
  const TweakScripts* scripts = tweak_scripts("game_mode");
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(fake.scripts, (std::vector<std::string>{scripts->apply, scripts->revert}));
  EXPECT_EQ(read_store(), "{\n  \"game_mode\": false\n}");
}

TEST_F(TweakActions, ApplyingTwiceRunsTheScriptTwice) {
  FakeRunner fake;
  ASSERT_TRUE(apply_tweak("game_mode", fake.runner()).ok());
  ASSERT_TRUE(apply_tweak("game_mode", fake.runner()).ok());
  EXPECT_EQ(fake.scripts.size(), 2u);
  EXPECT_TRUE(tweak_status("game_mode"));
}

TEST_F(TweakActions, UnknownIdsRunNothingAndLeaveTheFileAlone) {
  const std::string before = "{\"game_mode\": true}";
  write_store(before);
  FakeRunner fake;
  for (std::string_view id : {"clean_temp", "GAME_MODE", "game_mode ", "", "game"}) {
    const Result<void> applied = apply_tweak(id, fake.runner());
    ASSERT_FALSE(applied.ok());
    EXPECT_EQ(applied.error(), "unknown tweak: " + std::string(id));
    const Result<void> reverted = revert_tweak(id, fake.runner());
    ASSERT_FALSE(reverted.ok());
    EXPECT_EQ(reverted.error(), "unknown tweak: " + std::string(id));
  }
  EXPECT_TRUE(fake.scripts.empty());
  EXPECT_EQ(read_store(), before);
}

TEST_F(TweakActions, FailingScriptPassesItsTextOnAndRecordsNothing) {
  write_store("{\"game_mode\": true}");
  FakeRunner fake;
  fake.outcome = Error{"Set-ItemProperty : Zugriff verweigert\n    + Kategorie: PermissionDenied"};
  const Result<void> reverted = revert_tweak("game_mode", fake.runner());
  ASSERT_FALSE(reverted.ok());
  EXPECT_EQ(reverted.error(),
            "Set-ItemProperty : Zugriff verweigert\n    + Kategorie: PermissionDenied");
  EXPECT_TRUE(tweak_status("game_mode"));
  EXPECT_FALSE(apply_tweak("nagle_off", fake.runner()).ok());
  EXPECT_FALSE(tweak_status("nagle_off"));
  EXPECT_EQ(read_store(), "{\"game_mode\": true}");
}

TEST_F(TweakActions, ReadOnlyStoreStillAnswersSuccess) {
  write_store("{\"game_mode\": false}");
  std::filesystem::permissions(store_file(), std::filesystem::perms::owner_read);
  FakeRunner fake;
  EXPECT_TRUE(apply_tweak("game_mode", fake.runner()).ok());
  EXPECT_FALSE(tweak_status("game_mode"));
}

// The script has changed the system, but the record of it cannot be kept: the user is told why
// instead of seeing a status that no longer matches what was done.
TEST_F(TweakActions, AnOutcomeThatCannotBeRecordedFailsWithTheStoresText) {
  write_store("{\"game_mode\": tru");
  std::filesystem::create_directories(damaged_file() / "in the way");
  FakeRunner fake;
  const Result<void> applied = apply_tweak("nagle_off", fake.runner());
  ASSERT_FALSE(applied.ok());
  EXPECT_TRUE(applied.error().starts_with("applied.json is damaged and cannot be moved aside"))
      << applied.error();
  EXPECT_EQ(fake.scripts.size(), 1u);
  EXPECT_EQ(read_store(), "{\"game_mode\": tru");
}

TEST_F(TweakActions, TwoAppliesFinishingTogetherAreBothRecorded) {
  zyne::testing::Latch both_scripts_done(2);
  const ScriptRunner runner = [&](std::string_view) -> Result<std::string> {
    both_scripts_done.arrive_and_wait();
    return std::string();
  };
  std::atomic<bool> ok = true;
  std::thread first([&] { ok = ok && apply_tweak("game_mode", runner).ok(); });
  std::thread second([&] { ok = ok && apply_tweak("nagle_off", runner).ok(); });
  first.join();
  second.join();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(tweak_status("game_mode"));
  EXPECT_TRUE(tweak_status("nagle_off"));
}

// The commands as the bridge calls them, with the real runner and no PowerShell to be found.
TEST_F(TweakActions, WithoutPowerShellTheStartFailureComesBackAndNothingIsRecorded) {
  Result<void> applied = Error{""};
  Result<void> reverted = Error{""};
  {
    // On Windows the runner never searches PATH; the test prefix there has no PowerShell at all.
    zyne::testing::ScopedEnv path("PATH", store_file().parent_path().string());
    applied = apply_tweak("game_mode");
    reverted = revert_tweak("game_mode");
  }
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(applied.error(), "powershell start fout: program not found");
  ASSERT_FALSE(reverted.ok());
  EXPECT_EQ(reverted.error(), "powershell start fout: program not found");
  EXPECT_FALSE(std::filesystem::exists(store_file()));
}

TEST_F(TweakActions, StatusReadsTheRecordNotTheTable) {
  write_store("{\"my note\": true, \"nagle_off\": false}");
  EXPECT_TRUE(tweak_status("my note"));
  EXPECT_FALSE(tweak_status("nagle_off"));
  EXPECT_FALSE(tweak_status("game_mode"));
  EXPECT_FALSE(tweak_status(""));
}

}  // namespace
}  // namespace zyne::dedada
