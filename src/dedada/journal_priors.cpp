#include "dedada/journal_priors.h"

namespace zyne::dedada {

namespace {

void open_streaks(const JournalLine& line, std::size_t index,
                  std::map<std::string, OpenPrior, std::less<>>& open) {
  const JournalEntry& entry = line.entry;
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

std::map<std::string, OpenPrior, std::less<>> open_priors(const std::vector<JournalLine>& lines) {
  std::map<std::string, OpenPrior, std::less<>> open;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const JournalEntry& entry = lines[index].entry;
    switch (entry.action) {
      case JournalAction::kApply:
        open_streaks(lines[index], index, open);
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
  return open;
}

}  // namespace zyne::dedada
