// A journaled apply runs its prior-state capture and the apply script in one PowerShell start:
// through the real runner and the stand-in, its answer, the PC after it and the prior its
// journal line records are those of the capture and the apply run in two starts.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "dedada/journal.h"
#include "dedada/journaled_actions.h"
#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"
#include "dedada/prior_state.h"
#include "dedada/tweak_actions.h"
#include "dedada/tweak_table.h"
#include "pwsh_test_support.h"
#include "runner/scoped_env.h"
#include "winsim/machine/machine_json.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;
using zyne::Result;
using zyne::dedada::PriorState;
using zyne::dedada::ScriptRunner;

// A simulated PC of its own with the stand-in first on PATH, and its own program folders.
struct Pc {
  Pc(bool elevated, bool constrained) {
    change_machine(folder, [&](Machine& pc) {
      pc.session.elevated = elevated;
      if (constrained) {
        pc.session.language_mode = LanguageMode::Constrained;
      }
    });
  }
  std::string machine() const {
    detail::Json all = detail::machine_to_json(*folder.load());
    all.erase("restore_points");
    return all.dump();
  }

  MachineFolder folder;
  StandInEnvironment environment{folder.root()};
  zyne::testing::ScopedEnv roaming{"XDG_CONFIG_HOME", (folder.root() / "config").string()};
  zyne::testing::ScopedEnv state{"XDG_STATE_HOME", (folder.root() / "state").string()};
};

struct Answer {
  bool ok = false;
  std::string text;
  std::string machine;
  std::string prior;
  int starts = 0;
};

std::string answer_text(const Result<void>& outcome) {
  return outcome ? std::string("ok") : outcome.error();
}

Answer one_start(const std::string& id, bool elevated, bool constrained) {
  Pc pc(elevated, constrained);
  int starts = 0;
  const ScriptRunner counting = [&](std::string_view script) {
    ++starts;
    return zyne::dedada::run_powershell(script);
  };
  const Result<void> outcome = zyne::dedada::journaled_apply(id, std::nullopt, counting);
  const auto lines = zyne::dedada::read_journal().lines;
  std::string prior = "no line";
  if (lines.size() == 1 && lines.front().entry.prior) {
    prior = (*lines.front().entry.prior)[id].dump();
  }
  return {outcome.ok(), answer_text(outcome), pc.machine(), prior, starts};
}

// The capture in a run of its own, then the apply in another, as journaled_apply ran them before.
Answer two_starts(const std::string& id, bool elevated, bool constrained) {
  Pc pc(elevated, constrained);
  auto captured = zyne::dedada::snapshot_tweaks({id}, zyne::dedada::run_powershell);
  std::optional<PriorState> prior = captured.front().second;
  std::string output;
  const ScriptRunner keeping = [&](std::string_view script) {
    Result<std::string> ran = zyne::dedada::run_powershell(script);
    if (ran) {
      output = ran.value();
    }
    return ran;
  };
  const Result<void> outcome = zyne::dedada::apply_tweak(id, keeping);
  if (prior) {
    zyne::dedada::note_apply_output(*zyne::dedada::find_tweak(id), *prior, output);
  }
  return {outcome.ok(), answer_text(outcome), pc.machine(), prior ? prior->dump() : "null", 2};
}

struct Case {
  std::string id;
  bool elevated;
};

void expect_alike(const std::vector<Case>& cases, bool constrained) {
  for (const Case& c : cases) {
    const Answer one = one_start(c.id, c.elevated, constrained);
    const Answer two = two_starts(c.id, c.elevated, constrained);
    const std::string name = c.id + (c.elevated ? " elevated" : " not elevated");
    EXPECT_EQ(one.starts, constrained ? 2 : 1) << name;
    EXPECT_EQ(one.ok, two.ok) << name;
    EXPECT_EQ(one.text, two.text) << name;
    EXPECT_EQ(one.machine, two.machine) << name;
    EXPECT_EQ(one.prior, two.prior) << name;
    EXPECT_EQ(one.prior == "null", constrained) << name;
  }
}

// The language mode is detected once a process (ctest runs each test in its own).
bool detected_mode_is(bool constrained) {
  Pc pc(true, constrained);
  return zyne::dedada::powershell_language_mode() == (constrained
                                                          ? zyne::dedada::LanguageMode::kConstrained
                                                          : zyne::dedada::LanguageMode::kFull);
}

TEST(ApplyWithCapture, OneStartAnswersAndRecordsAsTwoStarts) {
  if (!detected_mode_is(false)) {
    GTEST_SKIP() << "this process detected another language mode first";
  }
  expect_alike(
      {
          {"keyboard_fast", true},
          {"disable_sysmain", true},
          {"disable_sysmain", false},
          {"telemetry_off", true},
          {"telemetry_off", false},
          {"tcp_autotuning", true},
          {"disable_hibernation", true},
          {"debloat_apps", true},
          {"nagle_off", true},
          {"gpu_scheduling", false},
      },
      false);
}

// Under Constrained Language no capture can run and the apply's error views name its own lines:
// the capture and the apply keep their two runs.
TEST(ApplyWithCapture, UnderConstrainedLanguageTheApplyRunsAsBefore) {
  if (!detected_mode_is(true)) {
    GTEST_SKIP() << "this process detected another language mode first";
  }
  expect_alike({{"keyboard_fast", true}, {"disable_sysmain", false}}, true);
}

}  // namespace
}  // namespace winsim::pwsh_test
