#include "dedada/prior_state.h"

namespace zyne::dedada {

std::string snapshot_script(const std::vector<const TweakEntry*>& /*entries*/,
                            std::string_view /*marker*/) {
  return {};
}

std::vector<std::pair<std::string, std::optional<PriorState>>> parse_snapshot_output(
    const std::vector<const TweakEntry*>& entries, std::string_view /*marker*/,
    std::string_view /*output*/) {
  std::vector<std::pair<std::string, std::optional<PriorState>>> priors;
  for (const TweakEntry* entry : entries) {
    priors.emplace_back(entry->id, std::nullopt);
  }
  return priors;
}

std::vector<std::pair<std::string, std::optional<PriorState>>> snapshot_tweaks(
    const std::vector<std::string>& ids, const ScriptRunner& /*run*/) {
  std::vector<std::pair<std::string, std::optional<PriorState>>> priors;
  for (const std::string& id : ids) {
    priors.emplace_back(id, std::nullopt);
  }
  return priors;
}

Result<UndoPlan> undo_plan(const TweakEntry& entry, const PriorState& /*prior*/) {
  return Error{"the recorded prior state of " + entry.id + " is damaged"};
}

std::vector<ValueChange> describe_apply(const TweakEntry& /*entry*/, const PriorState& /*prior*/) {
  return {};
}

std::vector<RevertVersusUndo> compare_revert_and_undo(const TweakEntry& /*entry*/,
                                                      const PriorState& /*prior*/) {
  return {};
}

}  // namespace zyne::dedada
