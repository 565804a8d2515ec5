// The journaled tweak commands through the real store and journal on a real folder, with a
// stand-in runner: the answers stay those of the bare commands whatever the journal and the
// capture of the prior state do, and undo refuses what it cannot do before anything runs.
#include "dedada/journaled_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dedada/flow_groups.h"
#include "dedada/journal.h"
#include "dedada/journal_history.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_table.h"
#include "store_folder.h"

namespace zyne::dedada {
namespace {

namespace fs = std::filesystem;

// Whether `script` runs `tweak_script`: alone, or after a capture in the same run (the capture
// text first, the tweak's script on the last line).
bool runs(std::string_view script, std::string_view tweak_script) {
  return script == tweak_script ||
         (script.size() > tweak_script.size() && script.ends_with(tweak_script) &&
          script[script.size() - tweak_script.size() - 1] == '\n');
}

// Answers the tweak scripts with `outcome` (a run with a capture ahead of the apply as one
// whose capture wrote nothing) and every other script (the capture of the prior state) with
// `other`, recording all.
struct FakeRunner {
  std::vector<std::string> scripts;
  Result<std::string> outcome = std::string();
  Result<std::string> other = Error{"Get-ItemProperty : Zugriff verweigert"};

  ScriptRunner runner() {
    return [this](std::string_view script) -> Result<std::string> {
      scripts.emplace_back(script);
      for (const TweakEntry& entry : tweak_table()) {
        if (runs(script, entry.scripts.apply) || runs(script, entry.scripts.revert)) {
          return outcome;
        }
      }
      return other;
    };
  }
  std::size_t runs_of(std::string_view script) const {
    return static_cast<std::size_t>(std::count_if(
        scripts.begin(), scripts.end(), [&](const std::string& ran) { return runs(ran, script); }));
  }
};

class JournaledActions : public JournalFolder {
 protected:
  std::vector<JournalEntry> lines() const {
    std::vector<JournalEntry> entries;
    for (const JournalLine& line : read_journal().lines) {
      entries.push_back(line.entry);
    }
    return entries;
  }
};

// A capture that fails, and an apply that fails, answer exactly as the bare command does; the
// line records the outcome and an unknown prior state.
TEST_F(JournaledActions, ApplyAnswersAsTheBareCommandWhateverTheCaptureDoes) {
  struct Case {
    Result<std::string> outcome;
    bool recorded;
  };
  const std::vector<Case> cases = {
      {std::string("some output"), true},
      {Error{"Set-ItemProperty : Access is denied.\n    + CategoryInfo"}, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(store_file().parent_path());
    fs::remove_all(machine_folder());
    FakeRunner fake;
    fake.outcome = c.outcome;
    const Result<void> journaled = journaled_apply("keyboard_fast", std::nullopt, fake.runner());
    FakeRunner bare_fake;
    bare_fake.outcome = c.outcome;
    const Result<void> bare = apply_tweak("keyboard_fast", bare_fake.runner());
    ASSERT_EQ(journaled.ok(), bare.ok());
    if (!bare.ok()) {
      EXPECT_EQ(journaled.error(), bare.error());
    }
    EXPECT_EQ(fake.runs_of(tweak_scripts("keyboard_fast")->apply), 1u);
    EXPECT_EQ(tweak_status("keyboard_fast"), c.recorded);
    const std::vector<JournalEntry> journal = lines();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].action, JournalAction::kApply);
    EXPECT_EQ(journal[0].ids, std::vector<std::string>{"keyboard_fast"});
    EXPECT_EQ(journal[0].outcome, c.outcome ? "ok" : c.outcome.error());
    ASSERT_TRUE(journal[0].prior);
    EXPECT_EQ(journal[0].prior->dump(), R"({"keyboard_fast":null})");
    EXPECT_FALSE(journal[0].group);
  }
}

TEST_F(JournaledActions, AnUnwritableJournalChangesNoAnswer) {
  fs::create_directories(journal_file());  // a folder in the file's place
  FakeRunner fake;
  EXPECT_TRUE(journaled_apply("game_mode", std::nullopt, fake.runner()).ok());
  EXPECT_TRUE(tweak_status("game_mode"));
  EXPECT_TRUE(journaled_revert("game_mode", std::nullopt, fake.runner()).ok());
  EXPECT_FALSE(tweak_status("game_mode"));
  EXPECT_EQ(fake.runs_of(tweak_scripts("game_mode")->apply), 1u);
  const JournalContents read = read_journal();
  ASSERT_TRUE(read.problem);
  EXPECT_NE(read.problem->find("journal.jsonl"), std::string::npos) << *read.problem;
}

TEST_F(JournaledActions, UnknownIdsRunNothingAndWriteNoLine) {
  FakeRunner fake;
  for (std::string_view id : {"clean_temp", "GAME_MODE", ""}) {
    const std::string text = "unknown tweak: " + std::string(id);
    EXPECT_EQ(journaled_apply(id, std::nullopt, fake.runner()).error(), text);
    EXPECT_EQ(journaled_revert(id, std::nullopt, fake.runner()).error(), text);
    EXPECT_EQ(undo_tweak(id, std::nullopt, fake.runner()).error(), text);
  }
  EXPECT_TRUE(fake.scripts.empty());
  EXPECT_FALSE(fs::exists(journal_file()));
}

// Each refusal runs nothing on the PC and writes nothing: not to applied.json, not to the journal.
TEST_F(JournaledActions, UndoRefusesWhatItCannotDoBeforeAnythingRuns) {
  FakeRunner fake;
  fake.other = std::string();
  // nagle_off: its prior was not captured. fse_off: reverted since. disable_sysmain: a line whose
  // prior state does not read as one.
  ASSERT_TRUE(journaled_apply("nagle_off", std::nullopt, fake.runner()).ok());
  ASSERT_TRUE(journaled_apply("fse_off", std::nullopt, fake.runner()).ok());
  ASSERT_TRUE(journaled_revert("fse_off", std::nullopt, fake.runner()).ok());
  JournalEntry damaged;
  damaged.entry = new_entry_id();
  damaged.time = journal_time_now();
  damaged.ids = {"disable_sysmain"};
  damaged.prior = nlohmann::json{{"disable_sysmain", {{"start", "$(Remove-Item C:\\ -Recurse)"}}}};
  ASSERT_TRUE(append_journal(damaged).ok());
  const std::string store = read_store();
  const std::string journal = read_file(journal_file());
  fake.scripts.clear();

  struct Case {
    std::string id;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"keyboard_fast", "no prior state is recorded for keyboard_fast"},
           {"fse_off", "no prior state is recorded for fse_off"},
           {"nagle_off", "no prior state is recorded for nagle_off"},
           {"disable_sysmain", "the recorded prior state of disable_sysmain is damaged"},
       }) {
    const Result<void> undone = undo_tweak(c.id, std::nullopt, fake.runner());
    ASSERT_FALSE(undone.ok()) << c.id;
    EXPECT_EQ(undone.error(), c.error);
  }
  EXPECT_TRUE(fake.scripts.empty());
  EXPECT_EQ(read_store(), store);
  EXPECT_EQ(read_file(journal_file()), journal);
}

// Apply lines as another PC, another account or the line itself may have written them: each with
// a prior that passes every check of its own.
JournalEntry apply_line(const std::string& id, const nlohmann::json& facets) {
  JournalEntry line = journal_line(JournalAction::kApply, {id}, std::nullopt, Result<void>{});
  line.prior = nlohmann::json{{id, {{"tweak", id}, {"facets", facets}}}};
  return line;
}

JournalEntry keyboard_line() {
  return apply_line(
      "keyboard_fast",
      {{{"kind", "registry"},
        {"path", "HKCU:\\Control Panel\\Keyboard"},
        {"key_exists", true},
        {"existing_parts", 2},
        {"values",
         {{{"name", "KeyboardDelay"}, {"exists", true}, {"kind", "String"}, {"data", "2"}},
          {{"name", "KeyboardSpeed"}, {"exists", false}}}}}});
}

JournalEntry dns_line() {
  return apply_line(
      "dns_cloudflare",
      {{{"kind", "dns"}, {"adapter", "Ethernet"}, {"automatic", false}, {"servers", {"9.9.9.9"}}}});
}

// A prior runs only on the PC it was recorded on, and a prior of per-user settings only as the
// account it was recorded for; the machine's own priors serve every administrator of the PC.
TEST_F(JournaledActions, UndoRefusesAPriorOfAnotherPcOrAccount) {
  FakeRunner fake;
  fake.other = std::string();
  struct Case {
    JournalEntry line;
    std::string error;  // empty: the undo runs
  };
  std::vector<Case> cases;
  cases.push_back({keyboard_line(), ""});
  cases.back().line.account = "S-1-5-21-1-2-3-1001";
  cases.back().error =
      "the recorded prior state of keyboard_fast holds the settings of another account";
  cases.push_back(
      {keyboard_line(), "the recorded prior state of keyboard_fast was recorded on another PC"});
  cases.back().line.machine = "0123456789abcdef0123456789abcdef";
  cases.push_back(
      {keyboard_line(),
       "the recorded prior state of keyboard_fast does not say which PC it was recorded on"});
  cases.back().line.machine.reset();
  cases.push_back(
      {dns_line(), "the recorded prior state of dns_cloudflare was recorded on another PC"});
  cases.back().line.machine = "0123456789abcdef0123456789abcdef";
  cases.push_back({dns_line(), ""});
  cases.back().line.account = "S-1-5-21-1-2-3-1001";
  cases.push_back({keyboard_line(), ""});
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ASSERT_TRUE(append_journal(c.line).ok());
    fake.scripts.clear();
    const std::string id = c.line.ids.front();
    const UndoInfo info = undo_info(std::vector<std::string>{id});
    ASSERT_EQ(info.tweaks.size(), 1u);
    const Result<void> undone = undo_tweak(id, std::nullopt, fake.runner());
    if (c.error.empty()) {
      EXPECT_TRUE(undone.ok()) << id << ": " << undone.error();
      EXPECT_EQ(fake.scripts.size(), 1u);
      EXPECT_EQ(info.tweaks[0].undo, UndoAvailability::kAvailable);
      EXPECT_EQ(info.tweaks[0].entry, c.line.entry);
    } else {
      ASSERT_FALSE(undone.ok()) << c.error;
      EXPECT_EQ(undone.error(), c.error);
      EXPECT_TRUE(fake.scripts.empty());
      EXPECT_EQ(info.tweaks[0].undo, UndoAvailability::kNone);
      EXPECT_EQ(info.tweaks[0].note, c.error);
      EXPECT_TRUE(journal_history(0, 10).entries.at(0).undoable.empty());
    }
  }
}

// A plan the apply made is deleted by undo only when the machine's own journal says so: a line
// taken over from the roaming journal, where the user could write it, never names one to delete.
TEST_F(JournaledActions, OnlyTheMachinesOwnLinesChooseAPlanToDelete) {
  const std::string made = "3f0d1e2c-4b5a-4968-8776-a5b4c3d2e1f0";
  for (const bool imported : {false, true}) {
    TearDown();
    SetUp();
    FakeRunner fake;
    fake.other = std::string();
    JournalEntry line =
        apply_line("power_ultimate", {{{"kind", "active_scheme"},
                                       {"guid", "381b4222-f694-41f0-9685-ff5bb260df2e"},
                                       {"schemes", {"381b4222-f694-41f0-9685-ff5bb260df2e"}},
                                       {"created", made}}});
    line.imported = imported;
    ASSERT_TRUE(append_journal(line).ok());
    const Result<void> undone = undo_tweak("power_ultimate", std::nullopt, fake.runner());
    ASSERT_TRUE(undone.ok()) << undone.error();
    ASSERT_EQ(fake.scripts.size(), 1u);
    EXPECT_NE(fake.scripts[0].find("-setactive 381b4222"), std::string::npos) << fake.scripts[0];
    EXPECT_EQ(fake.scripts[0].find("-delete " + made) != std::string::npos, !imported)
        << fake.scripts[0];
  }
}

// History, undo_info and undo read the lines the same way: a revert whose id is written with a
// JSON escape closes the streak for all three, and the undo runs only the prior of the line the
// page showed.
TEST_F(JournaledActions, UndoRunsThePriorThatWasShownAndNoOther) {
  FakeRunner fake;
  const JournalEntry first = dns_line();
  ASSERT_TRUE(append_journal(first).ok());
  const Result<void> other =
      undo_tweak("dns_cloudflare", std::nullopt, fake.runner(), "0123456789abcdef");
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error(), shown_prior_text("dns_cloudflare"));
  EXPECT_TRUE(fake.scripts.empty());

  std::string revert = journal_line(
      journal_line(JournalAction::kRevert, {"dns_cloudflare"}, std::nullopt, Result<void>{}));
  const std::size_t at = revert.find("dns_cloudflare");
  ASSERT_NE(at, std::string::npos);
  revert.replace(at, 14, "dns\\u005fcloudflare");
  write_file(journal_file(), read_file(journal_file()) + revert);

  EXPECT_TRUE(journal_history(0, 10).entries.at(1).undoable.empty());
  EXPECT_EQ(undo_info(std::vector<std::string>{"dns_cloudflare"}).tweaks.at(0).undo,
            UndoAvailability::kNone);
  for (const std::optional<std::string>& shown :
       {std::optional<std::string>(), std::optional<std::string>(first.entry)}) {
    const Result<void> undone = undo_tweak("dns_cloudflare", std::nullopt, fake.runner(), shown);
    ASSERT_FALSE(undone.ok());
    EXPECT_EQ(undone.error(), no_prior_text("dns_cloudflare"));
  }
  EXPECT_TRUE(fake.scripts.empty());
}

// A line nested far deeper than any the program writes is one damaged line to every reader: it
// is refused before a recursive copy or dump of the parsed value could overflow the stack.
TEST_F(JournaledActions, ALineNestedAHundredThousandDeepIsOneDamagedLine) {
  FakeRunner fake;
  fake.other = std::string();
  ASSERT_TRUE(journaled_apply("game_mode", std::nullopt, fake.runner()).ok());
  constexpr std::size_t kDepth = 100'000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::ofstream(journal_file(), std::ios::app | std::ios::binary)
      << R"({"entry":"0123456789abcdef","time":"2027-01-02T22:03:46Z","action":"apply",)"
      << R"("ids":["nagle_off"],"outcome":"ok","prior":{"nagle_off":)" << deep << "}}\n";

  const HistoryPage history = journal_history(0, 200);
  EXPECT_EQ(history.total, 1u);
  EXPECT_EQ(history.skipped_lines, 1u);
  const UndoInfo info = undo_info(std::vector<std::string>{"nagle_off"});
  ASSERT_EQ(info.tweaks.size(), 1u);
  EXPECT_EQ(info.tweaks[0].undo, UndoAvailability::kNone);
  EXPECT_TRUE(journaled_apply("nagle_off", std::nullopt, fake.runner()).ok());
  EXPECT_TRUE(tweak_status("nagle_off"));
  EXPECT_EQ(read_journal().lines.size(), 2u);
}

TEST_F(JournaledActions, AFlowsLinesCarryItsGroupAndName) {
  FakeRunner fake;
  const std::string group = begin_flow("optimize", {"game_mode", "not_a_tweak"}, fake.runner());
  EXPECT_TRUE(is_group_id(group)) << group;
  ASSERT_TRUE(journaled_apply("game_mode", group, fake.runner()).ok());
  end_flow(group);
  ASSERT_TRUE(journaled_revert("game_mode", group, fake.runner()).ok());
  ASSERT_TRUE(journaled_revert("game_mode", "not a group", fake.runner()).ok());
  const std::vector<JournalEntry> journal = lines();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].group, group);
  EXPECT_EQ(journal[0].flow, "optimize");
  EXPECT_EQ(journal[1].group, group) << "a group this process no longer knows keeps its id";
  EXPECT_FALSE(journal[1].flow);
  EXPECT_FALSE(journal[2].group);
}

}  // namespace
}  // namespace zyne::dedada
