#include "dedada/journal_history.h"

#include <algorithm>
#include <set>

#include "dedada/journal.h"
#include "dedada/journal_index.h"
#include "dedada/journal_origin.h"
#include "dedada/journal_priors.h"
#include "dedada/prior_state.h"
#include "dedada/tweak_table.h"

namespace zyne::dedada {

namespace {

void describe(HistoryEntry& shown, const OpenPriors& open) {
  const JournalEntry& line = shown.line;
  if (line.action != JournalAction::kApply || !line.prior) {
    return;
  }
  for (const std::string& id : line.ids) {
    const TweakEntry* tweak = find_tweak(id);
    const PriorState* prior = recorded_prior(line, id);
    if (line.prior->contains(id) && prior == nullptr) {
      shown.prior_unknown.push_back(id);
    }
    if (tweak == nullptr || prior == nullptr) {
      continue;
    }
    for (ValueChange& change : describe_apply(*tweak, *prior)) {
      shown.changes.push_back(
          {id, std::move(change.item), std::move(change.before), std::move(change.after)});
    }
    const Result<UndoPlan> plan = undo_plan(*tweak, *prior);
    const bool cannot = plan && !plan.value().cannot_undo.empty();
    if (cannot) {
      shown.cannot_undo.push_back({id, plan.value().cannot_undo, plan.value().note});
    }
    const auto streak = open.find(id);
    if (plan && !cannot && streak != open.end() && streak->second.entry == line.entry &&
        !foreign_prior_problem(line, *tweak)) {
      shown.undoable.push_back(id);
    }
  }
}

// Where the entries of both generations lie, oldest first: the old file's lines, then the current
// file's; a carried line stands once, where it was first written.
struct Generations {
  IndexedGeneration old;
  IndexedGeneration current;
  std::vector<std::size_t> dropped;  // positions in the current file that the old one holds

  std::size_t total() const {
    return old.index->lines.size() + current.index->lines.size() - dropped.size();
  }
  // The position in the current file of its `kept`-th line that stands.
  std::size_t current_position(std::size_t kept) const {
    std::size_t position = kept;
    for (std::size_t gone : dropped) {
      if (gone > position) {
        break;
      }
      ++position;
    }
    return position;
  }
};

void keep_current(Generations& both) {
  both.dropped.clear();
  const JournalIndex& current = *both.current.index;
  for (std::size_t position : current.carried) {
    if (both.old.index->entries.contains(current.lines[position].entry)) {
      both.dropped.push_back(position);
    }
  }
}

// The entries from `offset` (newest first), at most `limit`: only their lines are read and parsed.
std::optional<std::vector<JournalEntry>> page_lines(const Generations& both, std::size_t offset,
                                                    std::size_t limit) {
  const std::size_t total = both.total();
  const std::size_t in_old = both.old.index->lines.size();
  std::vector<std::size_t> old_positions;
  std::vector<std::size_t> current_positions;
  for (std::size_t index = offset; index < total && index - offset < limit; ++index) {
    const std::size_t oldest_first = total - 1 - index;
    if (oldest_first >= in_old) {
      current_positions.push_back(both.current_position(oldest_first - in_old));
    } else {
      old_positions.push_back(oldest_first);
    }
  }
  std::reverse(old_positions.begin(), old_positions.end());
  std::reverse(current_positions.begin(), current_positions.end());
  auto current = read_indexed(both.current.file, *both.current.index, current_positions);
  auto old = read_indexed(both.old.file, *both.old.index, old_positions);
  if (!current || !old) {
    return std::nullopt;
  }
  std::vector<JournalEntry> lines;
  for (auto line = current->rbegin(); line != current->rend(); ++line) {
    lines.push_back(std::move(line->entry));
  }
  for (auto line = old->rbegin(); line != old->rend(); ++line) {
    lines.push_back(std::move(line->entry));
  }
  return lines;
}

}  // namespace

HistoryPage journal_history(std::size_t offset, std::size_t limit) {
  Generations both{index_old_journal(), index_journal(), {}};
  std::optional<std::vector<JournalEntry>> lines;
  for (int attempt = 0; attempt < 3 && !lines; ++attempt) {
    if (attempt > 0) {
      both.old = index_old_journal(true);
      both.current = index_journal(true);
    }
    keep_current(both);
    lines = page_lines(both, offset, limit);
  }
  HistoryPage page;
  page.journal_problem = both.current.problem;
  if (!lines) {
    // The files kept changing under the reader: as a journal another program holds.
    page.journal_problem = "journal.jsonl is in use by another program";
    return page;
  }
  page.total = both.total();
  page.skipped_lines = both.old.index->skipped_lines + both.current.index->skipped_lines;
  const OpenPriors& open = both.current.index->open;
  for (JournalEntry& line : *lines) {
    HistoryEntry shown;
    shown.line = std::move(line);
    describe(shown, open);
    page.entries.push_back(std::move(shown));
  }
  return page;
}

std::string_view undo_availability_name(UndoAvailability availability) {
  switch (availability) {
    case UndoAvailability::kAvailable:
      return "available";
    case UndoAvailability::kImpossible:
      return "impossible";
    case UndoAvailability::kNone:
      break;
  }
  return "none";
}

UndoInfo undo_info(const std::optional<std::vector<std::string>>& ids) {
  const JournalPriors priors = read_journal_priors(ids);
  const JournalContents& journal = priors.journal;
  const OpenPriors& open = priors.open;
  std::vector<const TweakEntry*> asked;
  if (ids) {
    std::set<std::string, std::less<>> once;
    for (const std::string& id : *ids) {
      const TweakEntry* tweak = find_tweak(id);
      if (tweak != nullptr && once.insert(id).second) {
        asked.push_back(tweak);
      }
    }
  } else {
    for (const TweakEntry& tweak : tweak_table()) {
      asked.push_back(&tweak);
    }
  }
  UndoInfo info;
  info.journal_problem = journal.problem;
  for (const TweakEntry* tweak : asked) {
    TweakUndoInfo shown;
    shown.id = tweak->id;
    const auto streak = open.find(tweak->id);
    if (streak != open.end() && streak->second.prior) {
      const PriorState& prior = *streak->second.prior;
      const Result<UndoPlan> plan = undo_plan(*tweak, prior);
      const auto foreign = foreign_prior_problem(journal.lines[streak->second.line].entry, *tweak);
      if (!plan) {
        shown.note = plan.error();
      } else if (foreign) {
        shown.note = *foreign;
      } else {
        shown.entry = streak->second.entry;
        shown.undo = plan.value().cannot_undo.empty() ? UndoAvailability::kAvailable
                                                      : UndoAvailability::kImpossible;
        shown.cannot_undo = plan.value().cannot_undo;
        shown.note = plan.value().note;
        shown.revert_vs_undo = compare_revert_and_undo(*tweak, prior);
        shown.differs = std::any_of(
            shown.revert_vs_undo.begin(), shown.revert_vs_undo.end(),
            [](const RevertVersusUndo& item) { return item.revert_sets != item.undo_restores; });
      }
    }
    info.tweaks.push_back(std::move(shown));
  }
  return info;
}

}  // namespace zyne::dedada
