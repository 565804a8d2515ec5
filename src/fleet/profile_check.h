#pragma once

// Checking a PC against a profile and putting it right: the pair that configuration tools drive
// (Intune detection + remediation, Configuration Manager discovery + remediation, Ansible check
// mode + changed). Both reuse the window's tweak actions, detection and applied-state store.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dedada/powershell_runner.h"
#include "dedada/tweak_detection.h"
#include "fleet/profile.h"
#include "platform/result.h"

namespace zyne::fleet {

// What the checks and changes need from the world, so that tests can hand in fakes.
struct FleetSystem {
  // Runs one PowerShell script (dedada::run_powershell in the program).
  dedada::ScriptRunner run;
  // Whether the program runs as LocalSystem, whose HKCU is not any user's.
  bool local_system = false;
  // Whether the program holds administrator rights; asked only before machine-wide changes.
  std::function<bool()> elevated;
  // The runner of the scripts of the flow `group` that puts the PC right (one PowerShell for the
  // whole flow in the program); `run` itself when empty.
  std::function<dedada::ScriptRunner(const std::string& group)> flow_runner = nullptr;
};

// Why a per-user tweak is left alone when the program runs as LocalSystem.
inline constexpr std::string_view kPerUserSkipped = "per-user tweak, run in the user's context";

// What one tweak of the profile was found to be. `skipped` says it was not looked at (a per-user
// tweak under LocalSystem); `found` then means nothing.
struct TweakFinding {
  std::string id;
  dedada::TweakState wanted = dedada::TweakState::kApplied;
  dedada::TweakState found = dedada::TweakState::kUnknown;
  bool skipped = false;
  std::string why;  // for an unknown or skipped finding: the reason, for people

  bool as_wanted() const { return !skipped && found == wanted; }
  bool needs_change() const { return !skipped && found != wanted; }
};

struct CheckReport {
  // Every tweak that was looked at is as wanted; skipped ones do not count either way.
  bool compliant = true;
  std::vector<TweakFinding> tweaks;  // the apply list, then the revert list, in profile order
};

// Detects every tweak of the profile with one PowerShell run (none when nothing is left to look
// at). Changes nothing. Fails only when PowerShell cannot be started at all: an unknown state is a
// finding, not an error.
Result<CheckReport> check_profile(const Profile& profile, const FleetSystem& system);

enum class Outcome { kChanged, kUnchanged, kFailed, kSkipped, kWouldChange };

// "changed", "unchanged", "failed", "skipped", "would_change".
std::string_view outcome_name(Outcome outcome);

struct TweakChange {
  TweakFinding before;
  Outcome outcome = Outcome::kUnchanged;
  std::string why;  // for a failed or skipped change: the reason, for people
};

enum class RestorePoint { kNotAsked, kNotNeeded, kCreated, kWouldCreate };

// "not_asked", "not_needed", "created", "would_create".
std::string_view restore_point_name(RestorePoint point);

struct ApplyReport {
  bool dry_run = false;
  // Every tweak that was looked at is as wanted afterwards (for a dry run: already now).
  bool compliant = true;
  RestorePoint restore_point = RestorePoint::kNotAsked;
  std::vector<TweakChange> tweaks;
};

// Puts the PC right: checks it, then applies or reverts only the tweaks the check found not as
// wanted, so a second run changes nothing. Before the first change it makes sure the program holds
// administrator rights when a machine-wide tweak is to change, and makes a restore point when the
// profile asks; when either fails nothing is changed and the answer is an error. Each change goes
// through the window's own tweak action, so applied.json records it under the store's lock. The
// tweaks that changed are checked again afterwards: a script that succeeded but left the check
// unconvinced counts as failed. With `dry_run` it only checks and says what it would do.
Result<ApplyReport> apply_profile(const Profile& profile, const FleetSystem& system, bool dry_run);

}  // namespace zyne::fleet
