// The journal read through its index: History's pages, the open prior states and the roll, each
// against what a whole parse of both files gives, while other writers append to, roll, replace and
// truncate the files behind the reader's back.
#include "dedada/journal_index.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "dedada/journal.h"
#include "dedada/journal_history.h"
#include "dedada/journal_priors.h"
#include "platform/platform.h"
#include "store_folder.h"

namespace zyne::dedada {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

JournalEntry line(JournalAction action, const std::string& id, const std::string& outcome = "ok") {
  JournalEntry entry;
  entry.entry = new_entry_id();
  entry.time = journal_time_now();
  entry.action = action;
  entry.ids = {id};
  entry.outcome = outcome;
  if (action == JournalAction::kApply) {
    entry.prior = json::object();
    (*entry.prior)[id] = json{{"KeyboardDelay", "2"}};
  }
  return entry;
}

// A journal of every kind of line: applies that open and keep streaks, reverts and undos that
// close them, failures, a flow, a cleanup, lines that do not read and empty ones.
std::string mixed_lines(std::size_t count) {
  const std::vector<std::string> ids = {"keyboard_fast", "nagle_off", "fse_off", "game_mode"};
  std::string bytes;
  for (std::size_t at = 0; at < count; ++at) {
    const std::string& id = ids[at % ids.size()];
    switch (at % 7) {
      case 0:
      case 3:
        bytes += journal_line(line(JournalAction::kApply, id));
        break;
      case 1:
        bytes += journal_line(line(JournalAction::kRevert, id));
        break;
      case 2:
        bytes += journal_line(line(JournalAction::kUndo, id, "Zugriff verweigert"));
        break;
      case 4: {
        JournalEntry flow = line(JournalAction::kApply, id);
        flow.group = "0123456789abcdef";
        flow.flow = "optimize";
        bytes += journal_line(flow);
        break;
      }
      case 5:
        bytes += "{\"entry\":\"not one\"}\n\n";
        break;
      default:
        bytes += journal_line(line(JournalAction::kCleanup, "flush_dns"));
        break;
    }
  }
  return bytes;
}

// History the slow way: both files parsed whole, a carried line once, newest first.
struct Reference {
  std::vector<std::string> texts;
  std::size_t skipped = 0;
  OpenPriors open;
};

Reference reference(const std::string& old_bytes, const std::string& current_bytes) {
  const JournalContents old = parse_journal(old_bytes);
  const JournalContents current = parse_journal(current_bytes);
  Reference made;
  std::set<std::string> in_old;
  for (const JournalLine& line : old.lines) {
    in_old.insert(line.entry.entry);
    made.texts.push_back(journal_line(line.entry));
  }
  for (const JournalLine& line : current.lines) {
    if (!line.entry.carried || !in_old.contains(line.entry.entry)) {
      made.texts.push_back(journal_line(line.entry));
    }
  }
  std::reverse(made.texts.begin(), made.texts.end());
  made.skipped = old.skipped_lines + current.skipped_lines;
  made.open = open_priors(current.lines);
  return made;
}

class JournalIndexTest : public JournalFolder {
 protected:
  fs::path old_file() const { return machine_folder() / "journal.1.jsonl"; }

  // Every page of History, the open priors and each id's opening line, against the reference.
  void expect_as_whole_parse(const std::string& why) const {
    SCOPED_TRACE(why);
    const std::string old_bytes = fs::exists(old_file()) ? read_file(old_file()) : "";
    const Reference expected = reference(old_bytes, read_file(journal_file()));
    for (const std::size_t limit : {std::size_t{1}, std::size_t{7}, std::size_t{50}}) {
      std::vector<std::string> paged;
      for (std::size_t offset = 0; offset <= expected.texts.size(); offset += limit) {
        const HistoryPage page = journal_history(offset, limit);
        ASSERT_EQ(page.total, expected.texts.size());
        ASSERT_EQ(page.skipped_lines, expected.skipped);
        for (const HistoryEntry& entry : page.entries) {
          paged.push_back(journal_line(entry.line));
        }
      }
      EXPECT_EQ(paged, expected.texts) << "pages of " << limit;
    }
    const JournalPriors priors = read_journal_priors();
    ASSERT_EQ(priors.open.size(), expected.open.size());
    for (const auto& [id, open] : expected.open) {
      ASSERT_TRUE(priors.open.contains(id)) << id;
      EXPECT_EQ(priors.open.at(id).entry, open.entry) << id;
      EXPECT_EQ(priors.open.at(id).prior, open.prior) << id;
      const JournalContents of = read_journal_of(id);
      ASSERT_EQ(of.lines.size(), 1u) << id;
      EXPECT_EQ(of.lines[0].entry.entry, open.entry) << id;
    }
  }
};

TEST_F(JournalIndexTest, PagesEqualAWholeParseWhateverAnotherWriterDoesToTheFiles) {
  write_file(old_file(), mixed_lines(40));
  write_file(journal_file(), mixed_lines(90));
  expect_as_whole_parse("as written");

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"appended",
       [&] { write_file(journal_file(), read_file(journal_file()) + mixed_lines(13)); }},
      {"a torn last line, then completed",
       [&] {
         const std::string whole = journal_line(line(JournalAction::kApply, "fse_off"));
         const std::string before = read_file(journal_file());
         write_file(journal_file(), before + whole.substr(0, 20));
         expect_as_whole_parse("torn");
         write_file(journal_file(), before + whole);
       }},
      {"rolled by another process",
       [&] {
         const std::string current = read_file(journal_file());
         std::string carried;
         for (const auto& [id, open] : open_priors(parse_journal(current).lines)) {
           for (const JournalLine& each : parse_journal(current).lines) {
             if (each.entry.entry == open.entry && carried.find(open.entry) == std::string::npos) {
               carried += each.entry.carried ? each.text + "\n" : carried_line(each.text);
             }
           }
         }
         fs::rename(journal_file(), old_file());
         write_file(journal_file(), carried + mixed_lines(5));
       }},
      {"replaced by a file of the same size",
       [&] {
         std::string other = read_file(journal_file());
         const std::size_t at = other.find("\"apply\"");
         other.replace(at, 7, "\"undo\" ");
         write_file(journal_file(), other);
       }},
      {"truncated in place",
       [&] {
         const std::string bytes = read_file(journal_file());
         fs::resize_file(journal_file(), bytes.rfind('\n', bytes.size() / 2) + 1);
       }},
      {"truncated and written again past its old size in place",
       [&] {
         const std::uintmax_t size = fs::file_size(journal_file());
         std::string again = mixed_lines(3);
         while (again.size() <= size) {
           again += journal_line(line(JournalAction::kApply, "game_mode"));
         }
         // Opened for writing in place: no truncation, the same file.
         std::fstream file(journal_file(), std::ios::in | std::ios::out | std::ios::binary);
         ASSERT_TRUE(file.is_open());
         file.write(again.data(), static_cast<std::streamsize>(again.size()));
       }},
      {"written over in place at its size, with its time put back",
       [&] {
         const fs::file_time_type time = fs::last_write_time(journal_file());
         std::string other = read_file(journal_file());
         const std::size_t at = other.rfind("\"revert\"");
         other.replace(at, 8, "\"apply\" ");
         write_file(journal_file(), other);
         fs::last_write_time(journal_file(), time);
       }},
      {"the old generation removed", [&] { fs::remove(old_file()); }},
      {"emptied", [&] { write_file(journal_file(), ""); }},
  };
  for (const auto& [why, change] : changes) {
    static_cast<void>(journal_history(0, 3));  // the index as it was, before the change
    change();
    expect_as_whole_parse(why);
  }
}

// The index is extended, not rebuilt, by appends: what it kept of the earlier lines stays, and the
// open priors it walked as lines came are those a walk of the whole file gives.
TEST_F(JournalIndexTest, AppendsThroughTheJournalKeepThePriorsAWholeWalkGives) {
  write_file(journal_file(), mixed_lines(30));
  for (int round = 0; round < 12; ++round) {
    const JournalAction action = round % 3 == 2 ? JournalAction::kRevert : JournalAction::kApply;
    ASSERT_TRUE(append_journal(line(action, round % 2 ? "keyboard_fast" : "nagle_off")).ok());
    static_cast<void>(read_journal_priors());
  }
  expect_as_whole_parse("after appends");
}

// Readers on other threads while this process appends: each page a reader gets is whole (every
// entry read back, the total never shrinking), and afterwards the index is what a whole parse
// gives.
TEST_F(JournalIndexTest, ReadersOnOtherThreadsWhileAppendsGoOnSeeWholePages) {
  write_file(journal_file(), mixed_lines(30));
  std::atomic<bool> done = false;
  std::vector<std::string> failures;
  std::mutex failed;
  const auto reader = [&] {
    std::size_t seen = 0;
    while (!done) {
      const HistoryPage page = journal_history(0, 20);
      const bool whole = page.total >= seen &&
                         page.entries.size() == std::min<std::size_t>(20, page.total) &&
                         !page.journal_problem;
      static_cast<void>(read_journal_priors());
      if (!whole) {
        const std::lock_guard lock(failed);
        failures.push_back(std::to_string(page.total) + " after " + std::to_string(seen));
      }
      seen = page.total;
    }
  };
  std::thread first(reader);
  std::thread second(reader);
  for (int round = 0; round < 150; ++round) {
    static_cast<void>(append_journal(
        line(round % 2 ? JournalAction::kRevert : JournalAction::kApply, "nagle_off")));
  }
  done = true;
  first.join();
  second.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  expect_as_whole_parse("after appends from another thread");
}

// Another copy of the program appends past the roll size while this one holds the index: the roll
// it makes is found, and the prior state open before it is still the one the index gives.
TEST_F(JournalIndexTest, ARollByAnotherProcessIsFoundAndKeepsTheOpenPriors) {
  const JournalEntry keyboard = line(JournalAction::kApply, "keyboard_fast");
  std::string bytes = journal_line(keyboard) + mixed_lines(20);
  const std::string filler = journal_line(line(JournalAction::kCleanup, "flush_dns"));
  while (bytes.size() < kJournalRollBytes - 2048) {
    bytes += filler;
  }
  write_file(journal_file(), bytes);
  const std::size_t before = journal_history(0, 1).total;
  const OpenPriors open = read_journal_priors().open;

  for (const Result<platform::ChildOutput>& run : run_at_once(JOURNAL_WRITER, {{"roller", "40"}})) {
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_EQ(run.value().exit_code, 0) << run.value().err;
  }

  ASSERT_LT(fs::file_size(journal_file()), kJournalRollBytes / 2) << "the writer rolled it";
  EXPECT_EQ(journal_history(0, 1).total, before + 40);
  const OpenPriors now = read_journal_priors().open;
  ASSERT_EQ(now.size(), open.size());
  for (const auto& [id, prior] : open) {
    ASSERT_TRUE(now.contains(id)) << id;
    EXPECT_EQ(now.at(id).entry, prior.entry) << id;
  }
  expect_as_whole_parse("rolled by another process");
}

TEST_F(JournalIndexTest, AJournalTooLargeToReadWholeRollsAndKeepsItsOpenPriors) {
  const JournalEntry keyboard = line(JournalAction::kApply, "keyboard_fast");
  std::string bytes = journal_line(keyboard);
  const std::string filler = journal_line(line(JournalAction::kCleanup, "flush_dns"));
  std::string block;
  while (block.size() < (1u << 20)) {
    block += filler;
  }
  for (int mb = 0; mb < 17; ++mb) {
    bytes += block;
  }
  write_file(journal_file(), bytes);
  ASSERT_GT(bytes.size(), 16u << 20);

  const JournalEntry last = line(JournalAction::kRevert, "fse_off");
  ASSERT_TRUE(append_journal(last).ok());

  EXPECT_EQ(fs::file_size(old_file()), bytes.size() + journal_line(last).size());
  const JournalContents now = read_journal();
  EXPECT_FALSE(now.problem);
  ASSERT_EQ(now.lines.size(), 1u) << read_file(journal_file());
  EXPECT_EQ(now.lines[0].entry.entry, keyboard.entry);
  EXPECT_TRUE(now.lines[0].entry.carried);
  const JournalContents of = read_journal_of("keyboard_fast");
  ASSERT_EQ(of.lines.size(), 1u);
  EXPECT_EQ(of.lines[0].entry.entry, keyboard.entry);
  const HistoryPage page = journal_history(0, 2);
  ASSERT_EQ(page.entries.size(), 2u);
  EXPECT_EQ(page.entries[0].line.entry, last.entry);
  EXPECT_EQ(page.total, parse_journal(bytes).lines.size() + 1);
}

}  // namespace
}  // namespace zyne::dedada
