// Checking and putting right a profile in-process, against the simulated PC through the real
// PowerShell runner and the real store; a wrapped runner counts scripts or makes one fail.

#include "fleet/profile_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dedada/applied_store.h"
#include "dedada/tweak_table.h"
#include "fleet/simulated_pc.h"
#include "maintenance/restore_point.h"

namespace zyne::fleet {
namespace {

using dedada::TweakState;

// The runner the program uses, recording each script and failing those `fail` picks.
struct Recorder {
  std::vector<std::string> scripts;
  std::function<bool(std::string_view)> fail = [](std::string_view) { return false; };

  dedada::ScriptRunner runner() {
    return [this](std::string_view script) -> Result<std::string> {
      scripts.emplace_back(script);
      if (fail(script)) {
        return Error{"Access is denied."};
      }
      return dedada::run_powershell(script);
    };
  }
};

FleetSystem system_of(Recorder& recorder, bool local_system = false, bool elevated = true) {
  return {recorder.runner(), local_system, [elevated] { return elevated; }};
}

// game_mode and mouse_accel_off are per-user; nagle_off and disable_sysmain are machine-wide.
const Profile kLab{
    "Lab", {"game_mode", "nagle_off", "mouse_accel_off"}, {"disable_sysmain"}, false};

std::string summary(const CheckReport& report) {
  std::string text;
  for (const TweakFinding& finding : report.tweaks) {
    text += finding.id + "=" +
            (finding.skipped ? "skipped" : std::string(dedada::tweak_state_name(finding.found))) +
            " ";
  }
  return text + (report.compliant ? "compliant" : "not compliant");
}

std::string summary(const ApplyReport& report) {
  std::string text;
  for (const TweakChange& change : report.tweaks) {
    text += change.before.id + "=" + std::string(outcome_name(change.outcome)) + " ";
  }
  return text + std::string(restore_point_name(report.restore_point)) +
         (report.compliant ? " compliant" : " not compliant");
}

using ProfileCheck = SimulatedPc;

TEST_F(ProfileCheck, ApplyChangesOnlyWhatCheckFoundAndASecondRunChangesNothing) {
  Recorder recorder;
  const FleetSystem system = system_of(recorder);
  const Result<CheckReport> before = check_profile(kLab, system);
  ASSERT_TRUE(before.ok()) << before.error();
  EXPECT_EQ(summary(before.value()),
            "game_mode=not_applied nagle_off=not_applied mouse_accel_off=not_applied "
            "disable_sysmain=not_applied not compliant");
  EXPECT_EQ(recorder.scripts.size(), 1u) << "one detection run for the whole profile";

  const Result<ApplyReport> applied = apply_profile(kLab, system, false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(summary(applied.value()),
            "game_mode=changed nagle_off=changed mouse_accel_off=changed disable_sysmain=unchanged "
            "not_asked compliant");
  // The window's own record, through the window's store.
  const dedada::AppliedMap record = dedada::load_applied();
  EXPECT_EQ(record, (dedada::AppliedMap{
                        {"game_mode", true}, {"mouse_accel_off", true}, {"nagle_off", true}}));

  recorder.scripts.clear();
  const Result<ApplyReport> again = apply_profile(kLab, system, false);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(summary(again.value()),
            "game_mode=unchanged nagle_off=unchanged mouse_accel_off=unchanged "
            "disable_sysmain=unchanged not_asked compliant");
  EXPECT_EQ(recorder.scripts.size(), 1u) << "only the check ran";
  EXPECT_EQ(summary(check_profile(kLab, system).value()),
            "game_mode=applied nagle_off=applied mouse_accel_off=applied "
            "disable_sysmain=not_applied compliant");
}

TEST_F(ProfileCheck, RevertsWhatTheProfileWantsReverted) {
  Recorder recorder;
  const FleetSystem system = system_of(recorder);
  const Profile on{"On", {"disable_sysmain"}, {}, false};
  ASSERT_TRUE(apply_profile(on, system, false).ok());
  const Profile off{"Off", {}, {"disable_sysmain"}, false};
  const Result<ApplyReport> reverted = apply_profile(off, system, false);
  ASSERT_TRUE(reverted.ok()) << reverted.error();
  EXPECT_EQ(summary(reverted.value()), "disable_sysmain=changed not_asked compliant");
  EXPECT_EQ(dedada::load_applied(), (dedada::AppliedMap{{"disable_sysmain", false}}));
}

TEST_F(ProfileCheck, DryRunSaysWhatItWouldDoAndChangesNothing) {
  Recorder recorder;
  Profile profile = kLab;
  profile.restore_point = true;
  const Result<ApplyReport> dry = apply_profile(profile, system_of(recorder), true);
  ASSERT_TRUE(dry.ok()) << dry.error();
  EXPECT_TRUE(dry.value().dry_run);
  EXPECT_EQ(summary(dry.value()),
            "game_mode=would_change nagle_off=would_change mouse_accel_off=would_change "
            "disable_sysmain=unchanged would_create not compliant");
  EXPECT_EQ(recorder.scripts.size(), 1u) << "only the check ran";
  EXPECT_FALSE(std::filesystem::exists(applied_file()));
}

TEST_F(ProfileCheck, MakesTheRestorePointFirstAndOnlyWhenSomethingChanges) {
  Recorder recorder;
  Profile profile = kLab;
  profile.restore_point = true;
  const Result<ApplyReport> applied = apply_profile(profile, system_of(recorder), false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(applied.value().restore_point, RestorePoint::kCreated);
  ASSERT_GE(recorder.scripts.size(), 3u);
  EXPECT_EQ(recorder.scripts[1], maintenance::restore_point_script()) << "right after the check";
  // Then the one run that captures the prior states of the tweaks to apply, then the changes.
  const auto changes = recorder.scripts.begin() + 2;
  const auto first_apply =
      std::find(changes, recorder.scripts.end(), dedada::tweak_scripts("game_mode")->apply);
  ASSERT_NE(first_apply, recorder.scripts.end());
  EXPECT_EQ(first_apply - changes, 1);

  recorder.scripts.clear();
  const Result<ApplyReport> again = apply_profile(profile, system_of(recorder), false);
  EXPECT_EQ(again.value().restore_point, RestorePoint::kNotNeeded);
  EXPECT_EQ(recorder.scripts.size(), 1u);
}

TEST_F(ProfileCheck, ARefusedRestorePointStopsEverything) {
  Recorder recorder;
  recorder.fail = [](std::string_view script) {
    return script == maintenance::restore_point_script();
  };
  Profile profile = kLab;
  profile.restore_point = true;
  const Result<ApplyReport> applied = apply_profile(profile, system_of(recorder), false);
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(applied.error(),
            "the restore point could not be made, so nothing was changed: Access is denied.");
  EXPECT_EQ(recorder.scripts.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(applied_file()));
}

TEST_F(ProfileCheck, AFailingTweakIsReportedAndTheOthersStillChange) {
  Recorder recorder;
  recorder.fail = [](std::string_view script) {
    return script == dedada::tweak_scripts("nagle_off")->apply;
  };
  const Result<ApplyReport> applied = apply_profile(kLab, system_of(recorder), false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(summary(applied.value()),
            "game_mode=changed nagle_off=failed mouse_accel_off=changed disable_sysmain=unchanged "
            "not_asked not compliant");
  EXPECT_EQ(applied.value().tweaks[1].why, "Access is denied.");
  EXPECT_EQ(dedada::load_applied(),
            (dedada::AppliedMap{{"game_mode", true}, {"mouse_accel_off", true}}));
}

TEST_F(ProfileCheck, AScriptThatLeavesTheCheckUnconvincedCountsAsFailed) {
  Recorder recorder;
  // The apply "succeeds" without running: the check afterwards still finds the old state.
  const FleetSystem system{[&recorder](std::string_view script) -> Result<std::string> {
                             if (script == dedada::tweak_scripts("nagle_off")->apply) {
                               return std::string();
                             }
                             return recorder.runner()(script);
                           },
                           false, [] { return true; }};
  const Profile profile{"Nagle", {"nagle_off"}, {}, false};
  const Result<ApplyReport> applied = apply_profile(profile, system, false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(summary(applied.value()), "nagle_off=failed not_asked not compliant");
  EXPECT_EQ(applied.value().tweaks[0].why, "the script ran, but the check then found not_applied");
}

TEST_F(ProfileCheck, UnknownIsNotCompliantAndSaysWhy) {
  Recorder recorder;
  const Profile profile{"Tcp", {"tcp_autotuning"}, {}, false};
  const Result<CheckReport> check = check_profile(profile, system_of(recorder));
  ASSERT_TRUE(check.ok()) << check.error();
  EXPECT_EQ(summary(check.value()), "tcp_autotuning=unknown not compliant");
  EXPECT_EQ(
      check.value().tweaks[0].why,
      "its check cannot tell " + std::string(dedada::find_tweak("tcp_autotuning")->unknown_when));
}

TEST_F(ProfileCheck, AsLocalSystemPerUserTweaksAreSkippedAndLeftAlone) {
  Recorder recorder;
  const FleetSystem system = system_of(recorder, /*local_system=*/true);
  const Result<CheckReport> check = check_profile(kLab, system);
  ASSERT_TRUE(check.ok()) << check.error();
  EXPECT_EQ(summary(check.value()),
            "game_mode=skipped nagle_off=not_applied mouse_accel_off=skipped "
            "disable_sysmain=not_applied not compliant");
  EXPECT_EQ(check.value().tweaks[0].why, "per-user tweak, run in the user's context");

  const Result<ApplyReport> applied = apply_profile(kLab, system, false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(summary(applied.value()),
            "game_mode=skipped nagle_off=changed mouse_accel_off=skipped "
            "disable_sysmain=unchanged not_asked compliant");
  // Skips leave the answer alone: the machine-wide part is as wanted.
  EXPECT_TRUE(check_profile(kLab, system).value().compliant);
  // The per-user settings were not touched.
  EXPECT_EQ(summary(check_profile(kLab, system_of(recorder)).value()),
            "game_mode=not_applied nagle_off=applied mouse_accel_off=not_applied "
            "disable_sysmain=not_applied not compliant");
}

TEST_F(ProfileCheck, MachineWideChangesNeedAdministratorRightsPerUserOnesDoNot) {
  Recorder recorder;
  const FleetSystem user = system_of(recorder, false, /*elevated=*/false);
  const Result<ApplyReport> refused = apply_profile(kLab, user, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "administrator rights are needed to change nagle_off; nothing was changed. Run it "
            "from an elevated prompt or as SYSTEM");
  EXPECT_FALSE(std::filesystem::exists(applied_file()));

  const Profile per_user_only{"Me", {"game_mode", "mouse_accel_off"}, {}, false};
  const Result<ApplyReport> mine = apply_profile(per_user_only, user, false);
  ASSERT_TRUE(mine.ok()) << mine.error();
  EXPECT_TRUE(mine.value().compliant);
}

TEST_F(ProfileCheck, PowerShellThatCannotStartIsAnError) {
  const FleetSystem system{[](std::string_view) -> Result<std::string> {
                             return Error{"powershell start fout: program not found"};
                           },
                           false, [] { return true; }};
  const Result<CheckReport> check = check_profile(kLab, system);
  ASSERT_FALSE(check.ok());
  EXPECT_EQ(check.error(), "PowerShell could not be started: program not found");
  EXPECT_FALSE(apply_profile(kLab, system, false).ok());
}

TEST_F(ProfileCheck, AnEmptyProfileIsCompliantWithoutRunningAnything) {
  Recorder recorder;
  const Result<CheckReport> check =
      check_profile(Profile{"Empty", {}, {}, false}, system_of(recorder));
  ASSERT_TRUE(check.ok());
  EXPECT_TRUE(check.value().compliant);
  EXPECT_TRUE(recorder.scripts.empty());
}

}  // namespace
}  // namespace zyne::fleet
