#pragma once

// The tweak commands as the bridge and zyne-headless run them: apply and revert are exactly the
// bare commands of tweak_actions.h (same scripts, same answers, same error texts), and each change
// is journaled (journal.h) after it ran. An apply captures the prior state of its tweak in the
// same PowerShell run, ahead of the apply script (prior_state_with_apply.h), unless the journal
// holds one open already (first prior wins), its flow's group captured it, or applied.json records
// the tweak as applied without the journal knowing why (then what the PC holds is the tweak's own
// values, not the user's). Neither a failed capture nor a journal that cannot be written changes
// the command's answer: the line then says the prior is unknown, or is lost.
//
// `group` is a group id from begin_flow, or nothing. All of these block while PowerShell runs:
// call them from a worker. Any thread may call them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dedada/journal_entry.h"
#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"
#include "platform/result.h"

namespace zyne::dedada {

Result<void> journaled_apply(std::string_view id, const std::optional<std::string>& group,
                             const ScriptRunner& run);
Result<void> journaled_revert(std::string_view id, const std::optional<std::string>& group,
                              const ScriptRunner& run);

// Starts a flow (`flow` names it: "optimize", "gamemode", "recommendations", "reapply", "profile",
// "undo_since") that will apply `ids`: one PowerShell run captures the prior state of those that
// need one, held for the flow's applies. Ids that are not tweaks are left out. Answers the group.
std::string begin_flow(std::string_view flow, const std::vector<std::string>& ids,
                       const ScriptRunner& run);
// begin_flow whose scripts, the capture's first, run in the flow's one PowerShell
// (flow_sessions.h) until end_flow, or through `separate` where there is no session.
std::string begin_flow_in_session(std::string_view flow, const std::vector<std::string>& ids,
                                  ScriptRunner separate = run_powershell_in_language_mode);
// Forgets the group and ends its PowerShell.
void end_flow(std::string_view group);

// begin_flow's capture for a group begun already (a flow that makes its restore point first): one
// PowerShell run for those of `ids` that need a prior state and the group does not hold yet.
void capture_priors(std::string_view group, const std::vector<std::string>& ids,
                    const ScriptRunner& run);

// A new journal line for a change to `ids` that just ran with `outcome`: a fresh entry id, the
// time now, and the group as given when it has a group's form, with the flow's name when it was
// begun in this process.
JournalEntry journal_line(JournalAction action, std::vector<std::string> ids,
                          const std::optional<std::string>& group, const Result<void>& outcome);

// Appends a line for a change that has been made: the journal's failure is its own problem, never
// the command's.
void journal_after_change(const JournalEntry& line);

// Texts of undo_tweak's refusals (the unknown id's is apply's "unknown tweak: {id}"). A prior
// recorded as unknown answers no_prior_text too, but names Constrained Language Mode when
// PowerShell runs in it here.
std::string no_prior_text(std::string_view id);
std::string unknown_prior_text(std::string_view id);
inline constexpr std::string_view kCannotReinstallText =
    "the removed app packages cannot be reinstalled by ZYNE Zazevi: Reinstall from the Microsoft "
    "Store";

// Writes back the prior state that the journal holds open for `id`, then records false for it in
// applied.json (as a revert does) and journals an `undo` line. `shown` is the entry of the apply
// line whose prior the caller showed (History's entry, undo_info's `entry`), or nothing. Refuses,
// running nothing and writing nothing: an id that is no tweak ("unknown tweak: {id}"), no prior
// state recorded (never applied through this version, or reverted or undone since), a damaged one
// ("the recorded prior state of {id} is damaged"), one of another PC or account
// (journal_origin.h), one from another line than `shown` (shown_prior_text), removed app packages
// (kCannotReinstallText). A failing undo script answers the runner's text unchanged and keeps the
// prior open.
Result<void> undo_tweak(std::string_view id, const std::optional<std::string>& group,
                        const ScriptRunner& run,
                        const std::optional<std::string>& shown = std::nullopt);

std::string shown_prior_text(std::string_view id);

}  // namespace zyne::dedada
