#pragma once

// The journal: journal.jsonl beside applied.json, the program's own record of every change it made
// to the PC (journal_entry.h has a line's shape). Lines are only ever appended, each forced to the
// disk, under the store's lock (store_lock.h), so the window and zyne-headless can append at once
// and neither loses a line. A writer killed mid-line leaves at most a torn last line: readers skip
// it, and the next append starts on a new line. A line that does not read is skipped and counted,
// never the reason to lose the others.
//
// Bounded: once an append takes the file past kJournalRollBytes, the file becomes journal.1.jsonl
// (replacing the older one; a file of any size rolls, journal.cpp's roll says how) and the new
// journal.jsonl starts with the apply lines that hold the open prior states (journal_priors.h), so
// rolling never loses an undo.
//
// The journal is the program's record, never the reason a change fails: a journal that is missing,
// unreadable, read-only or cannot be appended to leaves every command working as before, and the
// reason is what `problem` answers. Any thread may call these.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dedada/journal_entry.h"
#include "platform/result.h"

namespace zyne::dedada {

inline constexpr std::uint64_t kJournalRollBytes = 4u << 20;

struct JournalLine {
  std::string text;  // the line as stored, without its line feed
  JournalEntry entry;
};

struct JournalContents {
  std::vector<JournalLine> lines;  // every whole line that reads, in the file's order
  std::size_t skipped_lines = 0;   // lines that do not read (a torn last line is not one of them)
  // Why the journal cannot be read or is not being written; nothing when all is well (a journal
  // that does not exist yet is well).
  std::optional<std::string> problem;
  // The file is there (or may be) but could not be read: its lines are unknown, not absent.
  bool unread = false;
};

// Adds `entry` as one line. On failure the text is also kept as the journal's problem until an
// append succeeds again; callers drop the failure, since the change itself has been made.
Result<void> append_journal(const JournalEntry& entry);

// The current file (journal.jsonl), and the generation before it (journal.1.jsonl).
JournalContents read_journal();
JournalContents read_old_journal();

// What an apply or an undo needs to know of one tweak: the apply line that opened the streak of
// `id` still open, when one is (journal_priors.h), read through the file's index
// (journal_index.h) so that only that line is parsed. Every line was parsed when it was indexed
// and streaks follow the ids each line holds, never its raw text, so what undo runs comes from the
// same reading as what History and undo_info show (JSON can write one id in many ways:
// "dns\u005fcloudflare" is "dns_cloudflare").
JournalContents read_journal_of(std::string_view id);

// The lines of a file's bytes: for the readers above, and for tests.
JournalContents parse_journal(std::string_view bytes);

}  // namespace zyne::dedada
