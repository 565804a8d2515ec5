#pragma once

// The journal as the History page and fleet tools read it: its entries newest first, with the
// before and after of each apply in words, and what each tweak's undo would do. Reads both
// generations of the file through their indexes (journal_index.h): a page parses only its own
// lines, undo_info only the lines that opened the asked tweaks' streaks; nothing runs and nothing
// is written. Any thread may call these.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dedada/journal_entry.h"

namespace zyne::dedada {

struct HistoryChange {
  std::string tweak;
  std::string item;
  std::string before;
  std::string after;
};

struct HistoryCannotUndo {
  std::string tweak;
  std::vector<std::string> items;
  std::string note;
};

struct HistoryEntry {
  JournalEntry line;
  std::vector<HistoryChange> changes;
  // The ids of this apply whose open prior state is the one this entry recorded ("Undo to before").
  std::vector<std::string> undoable;
  std::vector<HistoryCannotUndo> cannot_undo;
  // The ids of this apply whose prior state was not captured.
  std::vector<std::string> prior_unknown;
};

struct HistoryPage {
  std::vector<HistoryEntry> entries;  // newest first, from `offset`, at most `limit`
  std::size_t total = 0;              // entries in both generations
  std::size_t skipped_lines = 0;      // lines that did not read
  // Why no values from before can be recorded on this PC (its PowerShell's language mode), for the
  // page to say once; filled in by the command, not by journal_history.
  std::optional<std::string> language_mode_note;
  std::optional<std::string> journal_problem;
};

HistoryPage journal_history(std::size_t offset, std::size_t limit);

enum class UndoAvailability { kAvailable, kNone, kImpossible };

// "available", "none", "impossible".
std::string_view undo_availability_name(UndoAvailability availability);

struct TweakUndoInfo {
  std::string id;
  UndoAvailability undo = UndoAvailability::kNone;
  bool differs = false;  // what undo restores differs from what the revert sets, for some item
  std::vector<RevertVersusUndo> revert_vs_undo;
  std::vector<std::string> cannot_undo;
  std::string note;
  // The apply line whose prior undo restores, for undo_tweak's `entry`; nothing when undo is none.
  std::optional<std::string> entry;
};

struct UndoInfo {
  std::vector<TweakUndoInfo> tweaks;  // in the order asked (the table's when none asked)
  std::optional<std::string> journal_problem;
};

// For `ids` (every tweak of the table when nothing is asked); ids that are no tweaks are left out.
UndoInfo undo_info(const std::optional<std::vector<std::string>>& ids);

}  // namespace zyne::dedada
