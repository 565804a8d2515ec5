#include "dedada/journaled_actions.h"

#include <set>

#include "dedada/applied_store.h"
#include "dedada/flow_groups.h"
#include "dedada/flow_sessions.h"
#include "dedada/journal.h"
#include "dedada/journal_index.h"
#include "dedada/journal_origin.h"
#include "dedada/journal_priors.h"
#include "dedada/language_mode.h"
#include "dedada/prior_state.h"
#include "dedada/prior_state_with_apply.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_table.h"

namespace zyne::dedada {

namespace {

// What an apply line records for its tweak, decided before the script runs.
struct PriorToRecord {
  bool already_open = false;        // a streak is open: the line leaves the id out of `prior`
  std::optional<PriorState> prior;  // otherwise: captured, or unknown
  bool capture_with_apply = false;  // to be captured in the apply's own run
};

// Whether the tweak's prior must be captured now: not when the journal holds one open, and not
// when the journal cannot be read (it could hold one) or applied.json says the tweak is applied
// already (what the PC holds now is the tweak's own values).
enum class Capture { kAlreadyOpen, kUnknown, kNeeded };

Capture capture_needed(std::string_view id, const JournalContents& journal,
                       const std::map<std::string, OpenPrior, std::less<>>& open,
                       const AppliedMap& applied) {
  if (open.contains(id)) {
    return Capture::kAlreadyOpen;
  }
  if (journal.unread) {
    return Capture::kUnknown;
  }
  const auto recorded = applied.find(std::string(id));
  return recorded != applied.end() && recorded->second ? Capture::kUnknown : Capture::kNeeded;
}

PriorToRecord prior_for_apply(std::string_view id, const std::optional<std::string>& group,
                              const ScriptRunner& run) {
  const JournalContents journal = read_journal_of(id);
  switch (capture_needed(id, journal, open_priors(journal.lines), load_applied())) {
    case Capture::kAlreadyOpen:
      return {true, std::nullopt};
    case Capture::kUnknown:
      return {false, std::nullopt};
    case Capture::kNeeded:
      break;
  }
  if (group) {
    if (std::optional<std::optional<PriorState>> held = take_held_prior(*group, id)) {
      return {false, std::move(*held)};
    }
  }
  // Under Constrained Language (or a mode that cannot be told) the capture cannot run, and the
  // apply must keep its own line numbers in the error views it writes there: the two runs of
  // before.
  if (powershell_language_mode() != LanguageMode::kFull) {
    auto captured = snapshot_tweaks({std::string(id)}, run);
    if (captured.size() != 1 || captured.front().first != id) {
      return {false, std::nullopt};
    }
    return {false, std::move(captured.front().second)};
  }
  return {false, std::nullopt, true};
}

// Runs the apply script with the tweak's capture ahead of it in the same PowerShell run, keeps
// what the capture read in `prior`, and answers what the apply alone would have answered.
Result<std::string> run_capturing(const TweakEntry& entry, std::string_view apply_script,
                                  std::optional<PriorState>& prior, const ScriptRunner& run) {
  const std::string marker = detection_marker();
  CaptureAndApply both =
      split_capture_and_apply(marker, run(capture_then_apply_script(entry, marker, apply_script)));
  if (both.capture) {
    auto read = parse_snapshot_output({&entry}, marker, *both.capture);
    if (read.size() == 1) {
      prior = std::move(read.front().second);
    }
  }
  return std::move(both.apply);
}

// A line taken over from the roaming journal was written where the user could write: its record
// of a power plan the apply made never chooses a plan for undo to delete.
PriorState without_created_plans(PriorState prior) {
  if (prior.contains("facets") && prior["facets"].is_array()) {
    for (auto& part : prior["facets"]) {
      if (part.is_object()) {
        part.erase("created");
      }
    }
  }
  return prior;
}

}  // namespace

JournalEntry journal_line(JournalAction action, std::vector<std::string> ids,
                          const std::optional<std::string>& group, const Result<void>& outcome) {
  JournalEntry line;
  line.entry = new_entry_id();
  line.time = journal_time_now();
  line.action = action;
  line.ids = std::move(ids);
  line.outcome = outcome ? std::string(kOutcomeOk) : outcome.error();
  stamp_origin(line);
  if (group && is_group_id(*group)) {
    line.group = *group;
    line.flow = flow_name(*group);
  }
  return line;
}

void journal_after_change(const JournalEntry& line) {
  static_cast<void>(append_journal(line));
}

Result<void> journaled_apply(std::string_view id, const std::optional<std::string>& group,
                             const ScriptRunner& run) {
  if (find_tweak(id) == nullptr) {
    return apply_tweak(id, run);
  }
  PriorToRecord prior = prior_for_apply(id, group, run);
  std::string apply_output;
  const ScriptRunner keeping_output = [&](std::string_view script) {
    Result<std::string> ran = prior.capture_with_apply
                                  ? run_capturing(*find_tweak(id), script, prior.prior, run)
                                  : run(script);
    if (ran) {
      apply_output = ran.value();
    }
    return ran;
  };
  const Result<void> outcome = apply_tweak(id, keeping_output);
  if (prior.prior) {
    note_apply_output(*find_tweak(id), *prior.prior, apply_output);
  }
  JournalEntry entry = journal_line(JournalAction::kApply, {std::string(id)}, group, outcome);
  entry.prior = nlohmann::json::object();
  if (!prior.already_open) {
    (*entry.prior)[std::string(id)] = prior.prior ? std::move(*prior.prior) : nlohmann::json();
  }
  journal_after_change(entry);
  return outcome;
}

Result<void> journaled_revert(std::string_view id, const std::optional<std::string>& group,
                              const ScriptRunner& run) {
  const Result<void> outcome = revert_tweak(id, run);
  if (find_tweak(id) != nullptr) {
    journal_after_change(journal_line(JournalAction::kRevert, {std::string(id)}, group, outcome));
  }
  return outcome;
}

std::string begin_flow(std::string_view flow, const std::vector<std::string>& ids,
                       const ScriptRunner& run) {
  std::string group = hold_flow(flow);
  capture_priors(group, ids, run);
  return group;
}

std::string begin_flow_in_session(std::string_view flow, const std::vector<std::string>& ids,
                                  ScriptRunner separate) {
  std::string group = hold_flow(flow);
  capture_priors(group, ids, flow_runner(group, std::move(separate)));
  return group;
}

void capture_priors(std::string_view group, const std::vector<std::string>& ids,
                    const ScriptRunner& run) {
  if (ids.empty()) {
    return;
  }
  const JournalPriors priors = read_journal_priors();
  const JournalContents& journal = priors.journal;
  const auto& open = priors.open;
  const AppliedMap applied = load_applied();
  HeldPriors held;
  std::vector<std::string> to_capture;
  for (const std::string& id : ids) {
    if (find_tweak(id) == nullptr || held.contains(id) || open.contains(id) ||
        holds_prior(group, id)) {
      continue;
    }
    held.emplace(id, std::nullopt);
    if (capture_needed(id, journal, open, applied) == Capture::kNeeded) {
      to_capture.push_back(id);
    }
  }
  if (!to_capture.empty()) {
    for (auto& [id, prior] : snapshot_tweaks(to_capture, run)) {
      if (const auto slot = held.find(id); slot != held.end()) {
        slot->second = std::move(prior);
      }
    }
  }
  hold_priors(group, std::move(held));
}

void end_flow(std::string_view group) {
  forget_flow(group);
  end_flow_session(group);
}

std::string no_prior_text(std::string_view id) {
  return "no prior state is recorded for " + std::string(id);
}

// A prior that could not be read: under Constrained Language that is why (reading it calls .NET
// methods the mode refuses), and the user is told so; otherwise as when none was recorded.
std::string unknown_prior_text(std::string_view id) {
  if (powershell_language_mode() == LanguageMode::kConstrained) {
    return std::string(kConstrainedLanguageText) +
           " (an App Control or AppLocker policy), which refuses what reading the values from "
           "before needs, so none were recorded for " +
           std::string(id) + ": turning it off still works";
  }
  return no_prior_text(id);
}

std::string shown_prior_text(std::string_view id) {
  return "the prior state of " + std::string(id) + " that undo would restore is not the one shown";
}

Result<void> undo_tweak(std::string_view id, const std::optional<std::string>& group,
                        const ScriptRunner& run, const std::optional<std::string>& shown) {
  const TweakEntry* tweak = find_tweak(id);
  if (tweak == nullptr) {
    return Error{"unknown tweak: " + std::string(id)};
  }
  const JournalContents journal = read_journal_of(id);
  const auto open = open_priors(journal.lines);
  const auto found = open.find(id);
  if (found == open.end()) {
    return Error{no_prior_text(id)};
  }
  if (!found->second.prior) {
    return Error{unknown_prior_text(id)};
  }
  if (shown && *shown != found->second.entry) {
    return Error{shown_prior_text(id)};
  }
  const JournalEntry& line = journal.lines[found->second.line].entry;
  const Result<UndoPlan> plan = undo_plan(
      *tweak, line.imported ? without_created_plans(*found->second.prior) : *found->second.prior);
  if (!plan) {
    return Error{plan.error()};
  }
  if (auto foreign = foreign_prior_problem(line, *tweak)) {
    return Error{std::move(*foreign)};
  }
  if (!plan.value().cannot_undo.empty()) {
    return Error{std::string(kCannotReinstallText)};
  }
  Result<void> outcome;
  if (!plan.value().script.empty()) {
    if (const Result<std::string> ran = run(plan.value().script); !ran) {
      outcome = Error{ran.error()};
    }
  }
  if (outcome) {
    outcome = set_applied(id, false);
  }
  journal_after_change(journal_line(JournalAction::kUndo, {std::string(id)}, group, outcome));
  return outcome;
}

}  // namespace zyne::dedada
