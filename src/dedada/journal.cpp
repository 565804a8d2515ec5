#include "dedada/journal.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>

#include "dedada/journal_import.h"
#include "dedada/journal_index.h"
#include "dedada/journal_priors.h"
#include "dedada/store_file.h"
#include "dedada/store_lock.h"
#include "platform/platform.h"

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view kFileName = "journal.jsonl";
constexpr std::string_view kOldFileName = "journal.1.jsonl";

// A roll keeps the file near kJournalRollBytes; far beyond that it is not the program's, and
// reading it whole would only cost memory.
constexpr std::size_t kLargestReadableJournal = 16u << 20;

// How long an append or a read waits for another program (a virus scanner, a backup tool) that
// holds the file without sharing. Both run on a worker, never on the window's thread.
constexpr milliseconds kBusyWait{1000};

// The failure of the last append of this process, until one succeeds again.
struct AppendProblem {
  std::mutex mutex;
  std::optional<std::string> text;
};

AppendProblem& append_problem() {
  static AppendProblem problem;
  return problem;
}

void remember_append(const std::optional<std::string>& text) {
  AppendProblem& problem = append_problem();
  const std::lock_guard lock(problem.mutex);
  problem.text = text;
}

std::optional<std::string> last_append_problem() {
  AppendProblem& problem = append_problem();
  const std::lock_guard lock(problem.mutex);
  return problem.text;
}

std::string append_failure_text(const platform::FileError& failure) {
  switch (failure.fault) {
    case platform::FileFault::kLink:
      return "journal.jsonl is a junction or symbolic link; nothing is written through it";
    case platform::FileFault::kReadOnly:
      return "journal.jsonl is read-only, so changes are not recorded in it";
    case platform::FileFault::kBusy:
      return "journal.jsonl is in use by another program";
    case platform::FileFault::kDenied:
      return "access to journal.jsonl is denied";
    case platform::FileFault::kOther:
      break;
  }
  return "cannot write journal.jsonl: " + failure.text;
}

platform::FileBytes read_file(const fs::path& file) {
  return read_store_file(file, kLargestReadableJournal, kBusyWait);
}

// The apply lines that opened the streaks still open, in their order, marked as carried.
std::string carried_lines(const JournalContents& contents) {
  std::vector<std::size_t> openers;
  for (const auto& [id, open] : open_priors(contents.lines)) {
    openers.push_back(open.line);
  }
  std::sort(openers.begin(), openers.end());
  openers.erase(std::unique(openers.begin(), openers.end()), openers.end());
  std::string text;
  for (std::size_t index : openers) {
    const JournalLine& line = contents.lines[index];
    text += line.entry.carried ? line.text + "\n" : carried_line(line.text);
  }
  return text;
}

// The carried lines of a file too large to read whole, through its index.
std::optional<std::string> carried_from_index(const fs::path& file) {
  IndexedGeneration generation{file, journal_index(file), std::nullopt, false};
  if (generation.index->kind != platform::FileBytes::Kind::kRead) {
    return std::nullopt;
  }
  const std::optional<std::vector<JournalLine>> openers =
      read_generation(generation, [](const JournalIndex& index) {
        std::vector<std::size_t> positions;
        for (const auto& [id, open] : index.open) {
          positions.push_back(open.line);
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
      });
  if (!openers) {
    return std::nullopt;
  }
  std::string text;
  for (const JournalLine& line : *openers) {
    text += line.entry.carried ? line.text + "\n" : carried_line(line.text);
  }
  return text;
}

// A file too large to read whole (it could not roll for a long time: journal.1.jsonl held by
// another program) is moved to journal.1.jsonl instead of copied, and the new file written after
// with the carried lines its index finds: a crash between the two leaves the old generation whole
// and no current file, so the undo of what was open then is lost, but nothing of the record is.
// A file past what the index reads is moved aside without carried lines: no reader could use it.
// One that cannot be read for another reason stays, and the next append tries again.
void roll_large(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  const platform::FileSlice look = platform::read_file_slice(file, 0, 0);
  if (look.kind != platform::FileBytes::Kind::kRead || look.stamp.size <= kLargestReadableJournal) {
    return;
  }
  const std::optional<std::string> carried = carried_from_index(file);
  if (!carried && look.stamp.size <= kLargestIndexedJournal) {
    return;
  }
  if (platform::move_file(file, folder / kOldFileName)) {
    static_cast<void>(platform::replace_file(file, carried.value_or("")));
  }
}

// Copies the whole file to journal.1.jsonl, then replaces it with its carried lines: each step
// replaces one file whole, so a crash at any point leaves either the old journal (and the next
// append rolls again) or the new one beside a complete copy. Runs under the store's lock.
void roll(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  const platform::FileBytes read = read_file(file);
  if (read.kind == platform::FileBytes::Kind::kUnreadable) {
    roll_large(folder);
    return;
  }
  if (read.kind != platform::FileBytes::Kind::kRead) {
    return;
  }
  const std::string carried = carried_lines(parse_journal(read.bytes));
  if (!platform::replace_file(folder / kOldFileName, read.bytes)) {
    return;
  }
  static_cast<void>(platform::replace_file(file, carried));
}

Result<void> append_line_to(const fs::path& folder, const std::string& line) {
  const fs::path file = folder / kFileName;
  const platform::FileResult<std::uint64_t> appended = wait_out(
      kBusyWait, [&] { return platform::append_line(file, line); },
      [](const platform::FileResult<std::uint64_t>& outcome) {
        return !outcome && outcome.failure().fault == platform::FileFault::kBusy;
      });
  if (!appended) {
    return Error{append_failure_text(appended.failure())};
  }
  if (appended.value() > kJournalRollBytes) {
    roll(folder);
  }
  return {};
}

// The machine folders whose roaming journal this process has taken over for its account (or
// found there was none): asked once per process, not on every read.
struct Imported {
  std::mutex mutex;
  std::set<fs::path> folders;
};

Imported& imported() {
  static Imported all;
  return all;
}

void import_once(const fs::path& folder) {
  Imported& all = imported();
  {
    const std::lock_guard guard(all.mutex);
    if (all.folders.contains(folder)) {
      return;
    }
  }
  const Result<StoreLock> lock = lock_store_for_change(folder);
  if (!lock) {
    return;  // tried again on the next call
  }
  const bool done = import_roaming_journal(
      folder, [&](const std::string& lines) { return append_line_to(folder, lines); });
  if (done) {
    const std::lock_guard guard(all.mutex);
    all.folders.insert(folder);
  }
}

// The machine's folder (platform.h's machine_data_dir), once the roaming journal of this account
// has been taken over into it. Never called while the store's lock is held.
Result<fs::path> journal_folder() {
  Result<fs::path> folder = platform::machine_data_dir();
  if (folder) {
    import_once(folder.value());
  }
  return folder;
}

std::optional<std::string> read_problem(std::string_view name, platform::FileBytes::Kind kind) {
  switch (kind) {
    case platform::FileBytes::Kind::kRead:
    case platform::FileBytes::Kind::kMissing:
      break;
    case platform::FileBytes::Kind::kBusy:
      return std::string(name) + " is in use by another program";
    case platform::FileBytes::Kind::kDenied:
      return "access to " + std::string(name) + " is denied";
    case platform::FileBytes::Kind::kUnreadable:
      return std::string(name) + " cannot be read";
  }
  return std::nullopt;
}

JournalContents read_named(std::string_view name) {
  JournalContents contents;
  const Result<fs::path> folder = journal_folder();
  if (!folder) {
    contents.problem = folder.error();
    contents.unread = true;
    return contents;
  }
  const platform::FileBytes read = read_file(folder.value() / name);
  if (read.kind == platform::FileBytes::Kind::kRead) {
    contents = parse_journal(read.bytes);
  }
  contents.problem = read_problem(name, read.kind);
  contents.unread = contents.problem.has_value();
  return contents;
}

IndexedGeneration index_named(std::string_view name, bool rebuild) {
  IndexedGeneration generation;
  const Result<fs::path> folder = journal_folder();
  if (!folder) {
    generation.index = std::make_shared<const JournalIndex>();
    generation.problem = folder.error();
    generation.unread = true;
    return generation;
  }
  generation.file = folder.value() / name;
  generation.index = journal_index(generation.file, rebuild);
  generation.problem = read_problem(name, generation.index->kind);
  generation.unread = generation.problem.has_value();
  return generation;
}

// The problem of the current file beyond its reading: the last append's failure, or a file the
// user made read-only.
void add_append_problem(std::optional<std::string>& problem) {
  if (const std::optional<std::string> failed = last_append_problem()) {
    problem = failed;
  } else if (!problem) {
    const Result<fs::path> folder = journal_folder();
    if (folder && is_read_only_file(folder.value() / kFileName)) {
      problem = "journal.jsonl is read-only, so changes are not recorded in it";
    }
  }
}

}  // namespace

Result<void> append_journal(const JournalEntry& entry) {
  const Result<void> appended = [&]() -> Result<void> {
    const Result<fs::path> folder = journal_folder();
    if (!folder) {
      return Error{folder.error()};
    }
    const Result<StoreLock> lock = lock_store_for_change(folder.value());
    if (!lock) {
      return Error{lock.error()};
    }
    return append_line_to(folder.value(), journal_line(entry));
  }();
  remember_append(appended ? std::nullopt : std::optional<std::string>(appended.error()));
  return appended;
}

namespace {

JournalContents read_current() {
  JournalContents contents = read_named(kFileName);
  add_append_problem(contents.problem);
  return contents;
}

}  // namespace

JournalContents read_journal() {
  return read_current();
}

IndexedGeneration index_journal(bool rebuild) {
  IndexedGeneration generation = index_named(kFileName, rebuild);
  add_append_problem(generation.problem);
  return generation;
}

IndexedGeneration index_old_journal(bool rebuild) {
  return index_named(kOldFileName, rebuild);
}

std::optional<std::vector<JournalLine>> read_generation(IndexedGeneration& generation,
                                                        const PickLines& pick) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (generation.index->kind != platform::FileBytes::Kind::kRead) {
      return std::vector<JournalLine>{};
    }
    if (auto lines = read_indexed(generation.file, *generation.index, pick(*generation.index))) {
      return lines;
    }
    generation.index = journal_index(generation.file, true);
  }
  return std::nullopt;
}

namespace {

// The opening lines of the streaks `wanted` says, with the open map over them.
JournalPriors read_priors(const std::function<bool(std::string_view)>& wanted) {
  IndexedGeneration generation = index_journal();
  JournalPriors priors;
  std::vector<std::pair<std::string, std::size_t>> chosen;
  const std::optional<std::vector<JournalLine>> lines =
      read_generation(generation, [&](const JournalIndex& index) {
        chosen.clear();
        std::vector<std::size_t> positions;
        for (const auto& [id, open] : index.open) {
          if (wanted(id)) {
            chosen.emplace_back(id, open.line);
            positions.push_back(open.line);
          }
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
      });
  priors.journal.problem = generation.problem;
  priors.journal.unread = generation.unread;
  priors.journal.skipped_lines = generation.index->skipped_lines;
  if (!lines) {
    priors.journal.problem = "journal.jsonl is in use by another program";
    priors.journal.unread = true;
    return priors;
  }
  priors.journal.lines = *lines;
  for (const auto& [id, position] : chosen) {
    const std::string& opener = generation.index->lines[position].entry;
    const auto at = std::find_if(lines->begin(), lines->end(), [&](const JournalLine& line) {
      return line.entry.entry == opener;
    });
    const std::size_t line = static_cast<std::size_t>(at - lines->begin());
    std::optional<PriorState> prior;
    if (const PriorState* recorded = recorded_prior(at->entry, id)) {
      prior = *recorded;
    }
    priors.open.emplace(id, OpenPrior{at->entry.entry, line, std::move(prior)});
  }
  return priors;
}

}  // namespace

JournalPriors read_journal_priors(const std::optional<std::vector<std::string>>& ids) {
  return read_priors([&](std::string_view open) {
    return !ids || std::find(ids->begin(), ids->end(), open) != ids->end();
  });
}

JournalContents read_journal_of(std::string_view id) {
  return read_priors([&](std::string_view open) { return open == id; }).journal;
}

JournalContents read_old_journal() {
  return read_named(kOldFileName);
}

JournalContents parse_journal(std::string_view bytes) {
  JournalContents contents;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      // A last line without its line feed is one being written, or one whose writer died: it is
      // not the journal's yet.
      break;
    }
    const std::string_view text = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (text.empty()) {
      continue;
    }
    if (std::optional<JournalEntry> entry = parse_journal_line(text)) {
      contents.lines.push_back(JournalLine{std::string(text), std::move(*entry)});
    } else {
      ++contents.skipped_lines;
    }
  }
  return contents;
}

}  // namespace zyne::dedada
