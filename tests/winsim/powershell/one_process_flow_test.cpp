// A flow in one PowerShell changes nothing but the time: for every tweak, the flows of the page
// ("Optimize now" with its restore point, Undo everything since, Re-apply all, Game Mode's
// reverts) run once in separate processes and once in the flow's one stand-in PowerShell, on a
// fresh PC and on each seeded one, leave the simulated PC byte for byte the same (but for what
// differs between any two runs: the GUIDs of the plans powercfg makes, the restore point's time),
// answer the same, and write the same journal lines but for their times and ids.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "dedada/flow_sessions.h"
#include "dedada/journaled_actions.h"
#include "dedada/language_mode.h"
#include "dedada/tweak_table.h"
#include "maintenance/restore_point.h"
#include "pc_seeds.h"
#include "pwsh_test_support.h"
#include "runner/scoped_env.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;
using zyne::Result;
using zyne::dedada::ScriptRunner;

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a run of the flows left behind.
struct FlowsOutcome {
  std::vector<std::string> answers;
  std::string pc;       // machine.json
  std::string applied;  // applied.json
  std::vector<nlohmann::json> journal;
  int separate_runs = 0;  // scripts the one-process flows left to separate processes
};

std::string shown(const Result<void>& outcome) {
  return outcome ? "ok" : "error: " + outcome.error();
}

std::vector<std::string> all_ids() {
  std::vector<std::string> ids;
  for (const auto& entry : zyne::dedada::tweak_table()) {
    ids.push_back(entry.id);
  }
  return ids;
}

// What differs between any two runs, even two in separate processes, named the same in both: the
// GUIDs that powercfg gives the plans it makes (those not on the PC before, in the order they
// first appear) and the times of restore points.
class FreshValues {
 public:
  explicit FreshValues(std::string before) : before_(std::move(before)) {}

  std::string named(std::string text) {
    static const std::regex kGuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    static const std::regex kRestoreTime("\"created_unix\": *[0-9]+");
    std::string result;
    auto at = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), kGuid), end; it != end; ++it) {
      const std::string guid = it->str();
      result.append(at, text.cbegin() + it->position());
      at = text.cbegin() + it->position() + it->length();
      if (before_.find(guid) != std::string::npos) {
        result += guid;
        continue;
      }
      const auto [name, added] =
          names_.emplace(guid, "fresh-guid-" + std::to_string(names_.size()));
      result += name->second;
    }
    result.append(at, text.cend());
    return std::regex_replace(result, kRestoreTime, "\"created_unix\": 0");
  }

 private:
  std::string before_;
  std::map<std::string, std::string> names_;
};

// The journal's lines without what differs from run to run: each line's entry id, time and group.
std::vector<nlohmann::json> journal_lines(const fs::path& file, FreshValues& fresh) {
  std::vector<nlohmann::json> lines;
  std::istringstream text(fresh.named(file_bytes(file)));
  for (std::string line; std::getline(text, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line);
    for (const char* varies : {"entry", "time", "group"}) {
      EXPECT_TRUE(parsed.contains(varies) || std::string(varies) == "group") << line;
      parsed.erase(varies);
    }
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// The page's flows, each between begin_flow and end_flow, on the PC of `seed`.
FlowsOutcome run_flows(const Seed& seed, bool one_process) {
  MachineFolder folder;
  if (seed.change != nullptr) {
    change_machine(folder, seed.change);
  }
  FreshValues fresh(file_bytes(folder.root() / "machine.json"));
  const StandInEnvironment environment(folder.root());
  const zyne::testing::ScopedEnv roaming("XDG_CONFIG_HOME", (folder.root() / "config").string());
  const zyne::testing::ScopedEnv machine("XDG_STATE_HOME", (folder.root() / "state").string());
  FlowsOutcome outcome;
  const ScriptRunner separate = [&](std::string_view script) {
    ++outcome.separate_runs;
    return zyne::dedada::run_powershell_in_language_mode(script);
  };
  using Step = std::function<Result<void>(const std::string& id, const std::string& group,
                                          const ScriptRunner& run)>;
  const auto in_flow = [&](std::string_view flow, const std::vector<std::string>& ids,
                           bool restore_point, const Step& step) {
    const std::string group = one_process ? zyne::dedada::begin_flow_in_session(flow, ids, separate)
                                          : zyne::dedada::begin_flow(flow, ids, separate);
    const ScriptRunner run = one_process ? zyne::dedada::flow_runner(group, separate) : separate;
    if (restore_point) {
      outcome.answers.push_back(shown(zyne::maintenance::journaled_restore_point(group, run)));
    }
    for (const std::string& id : all_ids()) {
      outcome.answers.push_back(id + " " + shown(step(id, group, run)));
    }
    zyne::dedada::end_flow(group);
  };
  const Step apply = [](const std::string& id, const std::string& group, const ScriptRunner& run) {
    return zyne::dedada::journaled_apply(id, group, run);
  };
  in_flow("optimize", all_ids(), true, apply);
  in_flow("undo_since", {}, false,
          [](const std::string& id, const std::string& group, const ScriptRunner& run) {
            return zyne::dedada::undo_tweak(id, group, run);
          });
  in_flow("reapply", all_ids(), false, apply);
  in_flow("gamemode", {}, false,
          [](const std::string& id, const std::string& group, const ScriptRunner& run) {
            return zyne::dedada::journaled_revert(id, group, run);
          });
  outcome.journal =
      journal_lines(folder.root() / "state" / "zyne-zazevi" / "machine" / "journal.jsonl", fresh);
  outcome.pc = fresh.named(file_bytes(folder.root() / "machine.json"));
  outcome.applied = file_bytes(folder.root() / "config" / "ZYNE Zazevi" / "applied.json");
  return outcome;
}

class OneProcessFlows : public testing::TestWithParam<Seed> {};

TEST_P(OneProcessFlows, LeaveThePcAnswersAndJournalAsSeparateProcessesDo) {
  const FlowsOutcome separate = run_flows(GetParam(), false);
  const FlowsOutcome one = run_flows(GetParam(), true);
  EXPECT_EQ(one.separate_runs, 0) << "the flows did not run in one PowerShell";
  EXPECT_EQ(one.answers, separate.answers);
  EXPECT_EQ(one.pc, separate.pc);
  EXPECT_EQ(one.applied, separate.applied);
  ASSERT_EQ(one.journal.size(), separate.journal.size());
  for (std::size_t i = 0; i < one.journal.size(); ++i) {
    EXPECT_EQ(one.journal[i], separate.journal[i]) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(FreshAndSeeded, OneProcessFlows, testing::ValuesIn(kSeeds),
                         [](const auto& test_info) { return test_info.param.name; });

}  // namespace
}  // namespace winsim::pwsh_test
