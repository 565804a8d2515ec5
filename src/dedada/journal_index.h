#pragma once

// One generation of the journal as the offsets of its lines, so that a reader parses only the
// lines it uses. Each line is read and checked (parse_journal_line) once, when the index first
// meets it; the index is kept while the file's stamp (size, last write, which file) stays the same,
// extended by the lines appended since when only the size grew and the last line indexed is still
// there as it was, and built again from the start after any other change (a roll, a replace, a
// truncation). A line a reader takes is read again and parsed again, and taken only when its bytes
// are still those indexed; otherwise the file changed under the reader, which asks again.
//
// Besides the offsets, the index keeps what a walk of every line gives: how many lines do not
// read, and the open prior states at the end (journal_priors.h), kept as the lines come rather
// than by walking the file again. Any thread may call these.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dedada/journal.h"
#include "dedada/journal_priors.h"
#include "platform/platform.h"

namespace zyne::dedada {

struct IndexedLine {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;  // without the line feed
  std::size_t hash = 0;      // of the line's bytes
  std::string entry;
  bool carried = false;
};

struct JournalIndex {
  platform::FileBytes::Kind kind = platform::FileBytes::Kind::kMissing;
  platform::FileStamp stamp;
  std::vector<IndexedLine> lines;  // the lines that read, in the file's order
  std::size_t skipped_lines = 0;
  OpenPriors open;  // after the last line; OpenPrior::line is a position in `lines`
  std::unordered_set<std::string> entries;  // of every line in `lines`
  std::vector<std::size_t> carried;         // positions of the carried lines, ascending
  std::uint64_t scanned = 0;                // bytes up to and with the last whole line's feed
};

// The index of `file` as the file is now. Busy and denied files are waited for as every read of
// the journal is (about a second); past that the index's kind says so and it holds no lines.
// `rebuild`: built from the start, as after a line read back was not the line indexed.
std::shared_ptr<const JournalIndex> journal_index(const std::filesystem::path& file,
                                                  bool rebuild = false);

// The lines at `positions` (ascending positions in index.lines), read again from `file` and
// parsed; nothing when the file no longer holds them as indexed.
std::optional<std::vector<JournalLine>> read_indexed(const std::filesystem::path& file,
                                                     const JournalIndex& index,
                                                     const std::vector<std::size_t>& positions);

// A generation of the journal as the History page and undo read it, through its index: the
// problem and `unread` as read_journal and read_old_journal answer them.
struct IndexedGeneration {
  std::filesystem::path file;
  std::shared_ptr<const JournalIndex> index;
  std::optional<std::string> problem;
  bool unread = false;
};
IndexedGeneration index_journal(bool rebuild = false);
IndexedGeneration index_old_journal(bool rebuild = false);

// The lines that `pick` chooses (ascending positions in the index), asking for the index again
// (and `pick` again) while the file changes under the reader; nothing when it kept changing or
// could not be read. `generation.index` is then the index the lines came from.
using PickLines = std::function<std::vector<std::size_t>(const JournalIndex&)>;
std::optional<std::vector<JournalLine>> read_generation(IndexedGeneration& generation,
                                                        const PickLines& pick);

// The open prior states of the current file with the lines that opened them: `journal.lines`
// holds only those lines, in the file's order, and each OpenPrior's `line` is a position in it.
// Only those lines are parsed: of the streaks of `ids` alone when asked.
struct JournalPriors {
  JournalContents journal;
  OpenPriors open;
};
JournalPriors read_journal_priors(
    const std::optional<std::vector<std::string>>& ids = std::nullopt);

// The largest file the index reads: a journal rolls at kJournalRollBytes, so only one that
// could not roll for a long time comes near it.
inline constexpr std::uint64_t kLargestIndexedJournal = 64u << 20;

}  // namespace zyne::dedada
