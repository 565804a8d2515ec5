#include "dedada/journal_priors.h"

namespace zyne::dedada {

namespace {

void open_streaks(const JournalEntry& entry, std::size_t index, OpenPriors& open) {
  for (const std::string& id : entry.ids) {
    if (open.contains(id)) {
      continue;
    }
    std::optional<PriorState> prior;
    if (const PriorState* recorded = recorded_prior(entry, id)) {
      prior = *recorded;
    }
    if (prior || entry.ok()) {
      open.emplace(id, OpenPrior{entry.entry, index, std::move(prior)});
    }
  }
}

}  // namespace

const PriorState* recorded_prior(const JournalEntry& entry, const std::string& id) {
  if (!entry.prior) {
    return nullptr;
  }
  const auto found = entry.prior->find(id);
  return found == entry.prior->end() || found->is_null() ? nullptr : &*found;
}

void walk_prior(const JournalEntry& entry, std::size_t index, OpenPriors& open) {
  switch (entry.action) {
    case JournalAction::kApply:
      open_streaks(entry, index, open);
      break;
    case JournalAction::kRevert:
    case JournalAction::kUndo:
      if (entry.ok()) {
        for (const std::string& id : entry.ids) {
          open.erase(id);
        }
      }
      break;
    case JournalAction::kCleanup:
    case JournalAction::kRestorePoint:
      break;
  }
}

OpenPriors open_priors(const std::vector<JournalLine>& lines) {
  OpenPriors open;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    walk_prior(lines[index].entry, index, open);
  }
  return open;
}

}  // namespace zyne::dedada
