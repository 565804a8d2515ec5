#include "fleet/profile_check.h"

#include <map>
#include <optional>

#include "dedada/journaled_actions.h"
#include "dedada/tweak_table.h"
#include "maintenance/restore_point.h"

namespace zyne::fleet {
namespace {

using dedada::TweakState;

// How the runner says that PowerShell itself did not start: no check could run at all.
constexpr std::string_view kStartFailure = "powershell start fout: ";

// The system's runner, remembering whether PowerShell failed to start, which detection on its own
// would report as a profile full of unknown states.
class WatchedRunner {
 public:
  explicit WatchedRunner(const dedada::ScriptRunner& run) : run_(run) {}

  dedada::ScriptRunner runner() {
    return [this](std::string_view script) {
      Result<std::string> outcome = run_(script);
      if (!outcome && outcome.error().starts_with(kStartFailure)) {
        start_failure_ = outcome.error().substr(kStartFailure.size());
      }
      return outcome;
    };
  }

  Result<void> started() const {
    if (start_failure_) {
      return Error{"PowerShell could not be started: " + *start_failure_};
    }
    return {};
  }

 private:
  const dedada::ScriptRunner& run_;
  std::optional<std::string> start_failure_;
};

std::vector<TweakFinding> wanted_tweaks(const Profile& profile, bool local_system) {
  std::vector<TweakFinding> tweaks;
  const auto add = [&](const std::string& id, TweakState wanted) {
    TweakFinding finding;
    finding.id = id;
    finding.wanted = wanted;
    const dedada::TweakEntry* entry = dedada::find_tweak(id);
    if (local_system && entry != nullptr && entry->per_user) {
      finding.skipped = true;
      finding.why = kPerUserSkipped;
    }
    tweaks.push_back(std::move(finding));
  };
  for (const std::string& id : profile.apply) {
    add(id, TweakState::kApplied);
  }
  for (const std::string& id : profile.revert) {
    add(id, TweakState::kNotApplied);
  }
  return tweaks;
}

std::string unknown_reason(std::string_view id) {
  const dedada::TweakEntry* entry = dedada::find_tweak(id);
  if (entry != nullptr && !entry->unknown_when.empty()) {
    return "its check cannot tell " + std::string(entry->unknown_when);
  }
  return "its check could not read the state of this PC";
}

// Detects the findings not skipped, filling in `found` (and `why` for unknown ones).
Result<void> detect(std::vector<TweakFinding*> findings, const dedada::ScriptRunner& run) {
  if (findings.empty()) {
    return {};
  }
  std::vector<std::string> ids;
  for (const TweakFinding* finding : findings) {
    ids.push_back(finding->id);
  }
  WatchedRunner watched(run);
  Result<std::vector<dedada::DetectedTweak>> detected =
      dedada::detect_tweaks(ids, watched.runner());
  if (!detected) {
    return Error{detected.error()};
  }
  if (Result<void> started = watched.started(); !started) {
    return started;
  }
  std::map<std::string, TweakState, std::less<>> states;
  for (const dedada::DetectedTweak& tweak : detected.value()) {
    states[tweak.id] = tweak.state;
  }
  for (TweakFinding* finding : findings) {
    finding->found = states[finding->id];
    finding->why = finding->found == TweakState::kUnknown ? unknown_reason(finding->id) : "";
  }
  return {};
}

bool all_as_wanted(const std::vector<TweakFinding>& tweaks) {
  for (const TweakFinding& tweak : tweaks) {
    if (tweak.needs_change()) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> machine_wide_ids(const std::vector<const TweakFinding*>& changes) {
  std::vector<std::string> ids;
  for (const TweakFinding* change : changes) {
    const dedada::TweakEntry* entry = dedada::find_tweak(change->id);
    if (entry != nullptr && !entry->per_user) {
      ids.push_back(change->id);
    }
  }
  return ids;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) {
    text += text.empty() ? id : ", " + id;
  }
  return text;
}

// Through the window's own journaled actions, so the History page and undo know the change.
Result<void> run_change(const TweakFinding& finding, const std::string& group,
                        const dedada::ScriptRunner& run) {
  return finding.wanted == TweakState::kApplied ? dedada::journaled_apply(finding.id, group, run)
                                                : dedada::journaled_revert(finding.id, group, run);
}

// Ends the flow's group however apply_profile returns.
class FlowGroup {
 public:
  explicit FlowGroup(const dedada::ScriptRunner& run)
      : group_(dedada::begin_flow("profile", {}, run)) {}
  ~FlowGroup() { dedada::end_flow(group_); }
  FlowGroup(const FlowGroup&) = delete;
  FlowGroup& operator=(const FlowGroup&) = delete;

  const std::string& id() const { return group_; }

 private:
  std::string group_;
};

// The tweaks that changed, checked again: a script may succeed and still leave the setting as it
// was (a policy that wins, a service that refuses).
Result<void> confirm_changes(std::vector<TweakChange>& changes, const dedada::ScriptRunner& run) {
  std::vector<TweakFinding> after;
  for (const TweakChange& change : changes) {
    if (change.outcome == Outcome::kChanged) {
      after.push_back(change.before);
    }
  }
  std::vector<TweakFinding*> pointers;
  for (TweakFinding& finding : after) {
    pointers.push_back(&finding);
  }
  if (Result<void> detected = detect(pointers, run); !detected) {
    return detected;
  }
  std::size_t next = 0;
  for (TweakChange& change : changes) {
    if (change.outcome != Outcome::kChanged) {
      continue;
    }
    const TweakFinding& found = after[next++];
    if (!found.as_wanted()) {
      change.outcome = Outcome::kFailed;
      change.why = "the script ran, but the check then found " +
                   std::string(dedada::tweak_state_name(found.found)) +
                   (found.found == TweakState::kUnknown ? " (" + found.why + ")" : "");
    }
  }
  return {};
}

ApplyReport planned(const CheckReport& check, const Profile& profile, bool dry_run) {
  ApplyReport report;
  report.dry_run = dry_run;
  report.compliant = check.compliant;
  report.restore_point = profile.restore_point ? RestorePoint::kNotNeeded : RestorePoint::kNotAsked;
  for (const TweakFinding& finding : check.tweaks) {
    TweakChange change;
    change.before = finding;
    if (finding.skipped) {
      change.outcome = Outcome::kSkipped;
      change.why = finding.why;
    } else {
      change.outcome = finding.needs_change() ? Outcome::kWouldChange : Outcome::kUnchanged;
    }
    report.tweaks.push_back(std::move(change));
  }
  if (profile.restore_point && !check.compliant) {
    report.restore_point = RestorePoint::kWouldCreate;
  }
  return report;
}

}  // namespace

Result<CheckReport> check_profile(const Profile& profile, const FleetSystem& system) {
  CheckReport report;
  report.tweaks = wanted_tweaks(profile, system.local_system);
  std::vector<TweakFinding*> looked_at;
  for (TweakFinding& finding : report.tweaks) {
    if (!finding.skipped) {
      looked_at.push_back(&finding);
    }
  }
  if (Result<void> detected = detect(looked_at, system.run); !detected) {
    return Error{detected.error()};
  }
  report.compliant = all_as_wanted(report.tweaks);
  return report;
}

Result<ApplyReport> apply_profile(const Profile& profile, const FleetSystem& system, bool dry_run) {
  Result<CheckReport> check = check_profile(profile, system);
  if (!check) {
    return Error{check.error()};
  }
  ApplyReport report = planned(check.value(), profile, dry_run);
  if (dry_run || check.value().compliant) {
    return report;
  }
  std::vector<const TweakFinding*> to_change;
  for (const TweakChange& change : report.tweaks) {
    if (change.outcome == Outcome::kWouldChange) {
      to_change.push_back(&change.before);
    }
  }
  const std::vector<std::string> machine_wide = machine_wide_ids(to_change);
  if (!machine_wide.empty() && !(system.elevated && system.elevated())) {
    return Error{"administrator rights are needed to change " + joined(machine_wide) +
                 "; nothing was changed. Run it from an elevated prompt or as SYSTEM"};
  }
  const FlowGroup flow(system.run);
  const dedada::ScriptRunner run = system.flow_runner ? system.flow_runner(flow.id()) : system.run;
  if (profile.restore_point) {
    if (Result<void> point = maintenance::journaled_restore_point(flow.id(), run); !point) {
      return Error{"the restore point could not be made, so nothing was changed: " + point.error()};
    }
    report.restore_point = RestorePoint::kCreated;
  }
  // One run captures the prior state of every tweak about to be applied, after the restore point
  // so that a refused one costs nothing.
  std::vector<std::string> to_apply;
  for (const TweakFinding* change : to_change) {
    if (change->wanted == TweakState::kApplied) {
      to_apply.push_back(change->id);
    }
  }
  dedada::capture_priors(flow.id(), to_apply, run);
  for (TweakChange& change : report.tweaks) {
    if (change.outcome != Outcome::kWouldChange) {
      continue;
    }
    Result<void> done = run_change(change.before, flow.id(), run);
    change.outcome = done ? Outcome::kChanged : Outcome::kFailed;
    change.why = done ? "" : done.error();
  }
  if (Result<void> confirmed = confirm_changes(report.tweaks, run); !confirmed) {
    return Error{confirmed.error()};
  }
  report.compliant = true;
  for (const TweakChange& change : report.tweaks) {
    if (change.outcome == Outcome::kFailed) {
      report.compliant = false;
    }
  }
  return report;
}

std::string_view outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kChanged:
      return "changed";
    case Outcome::kUnchanged:
      return "unchanged";
    case Outcome::kFailed:
      return "failed";
    case Outcome::kSkipped:
      return "skipped";
    case Outcome::kWouldChange:
      break;
  }
  return "would_change";
}

std::string_view restore_point_name(RestorePoint point) {
  switch (point) {
    case RestorePoint::kNotAsked:
      return "not_asked";
    case RestorePoint::kNotNeeded:
      return "not_needed";
    case RestorePoint::kCreated:
      return "created";
    case RestorePoint::kWouldCreate:
      break;
  }
  return "would_create";
}

}  // namespace zyne::fleet
