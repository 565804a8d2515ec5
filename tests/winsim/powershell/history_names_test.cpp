// History names adapters and power plans as the PC itself names them, in its own language, through
// the real journaled commands, the real runner and journal on a real folder, and the stand-in
// against a simulated PC: names with quotes and letters beyond ASCII are shown as they are, never
// reach an undo, and a line written before names were recorded reads as it always did.
#include <gtest/gtest.h>

#include <set>

#include "dedada/journal.h"
#include "dedada/journal_history.h"
#include "dedada/journaled_actions.h"
#include "dedada/power_scripts.h"
#include "dedada/powershell_runner.h"
#include "dedada/prior_state.h"
#include "dedada/tweak_table.h"
#include "pwsh_test_support.h"
#include "runner/scoped_env.h"
#include "winsim/machine/machine_json.h"
#include "winsim/machine/power.h"

namespace winsim::pwsh_test {
namespace {

using zyne::dedada::run_powershell;

const std::optional<std::string> kNoGroup;

// What the user called them: quotes of both kinds, letters beyond ASCII, a dash.
const std::string kAdapterName = "Büro \"LAN\" 'één'";
const std::string kPlanName = "Mijn \"stille\" plan – Straße";

// A simulated PC with the stand-in first on PATH and a roaming folder of its own.
struct Pc {
  MachineFolder folder;
  StandInEnvironment environment{folder.root()};
  zyne::testing::ScopedEnv roaming{"XDG_CONFIG_HOME", (folder.root() / "config").string()};
  zyne::testing::ScopedEnv state{"XDG_STATE_HOME", (folder.root() / "state").string()};

  std::string registry() const {
    return detail::machine_to_json(*folder.load())["registry"].dump();
  }
};

// Every change History shows, as "tweak: item: before -> after".
std::set<std::string> history_words() {
  std::set<std::string> words;
  for (const auto& entry : zyne::dedada::journal_history(0, 50).entries) {
    for (const auto& change : entry.changes) {
      words.insert(change.tweak + ": " + change.item + ": " + change.before + " -> " +
                   change.after);
    }
  }
  return words;
}

// A PC in `language` whose wired adapter and active plan (a copy of High performance) carry the
// user's own names.
void named_pc(Machine& pc, Language language) {
  pc.session.language = language;
  NetAdapter* ethernet = pc.network.find_adapter("Ethernet");
  ASSERT_NE(ethernet, nullptr);
  ethernet->name = kAdapterName;
  auto own = pc.power.duplicate_scheme(kHighPerformanceScheme);
  ASSERT_TRUE(own.ok());
  pc.power.find_scheme(own.value())->name = kPlanName;
  ASSERT_TRUE(pc.power.set_active(own.value()).ok());
}

struct LanguageCase {
  Language language;
  std::string balanced;  // the stock plan's name as powercfg lists it there
  std::string ultimate;
};

TEST(HistoryNames, AdaptersAndPlansByTheNamesThePcGivesThemAndUndoByGuidAndIndex) {
  for (const LanguageCase& pc :
       {LanguageCase{Language::EnUs, "Balanced", "Ultimate Performance"},
        LanguageCase{Language::NlNl, "Gebalanceerd", "Ultieme prestaties"}}) {
    SCOPED_TRACE(std::string(language_tag(pc.language)));
    Pc sim;
    change_machine(sim.folder, [&](Machine& m) { named_pc(m, pc.language); });
    const std::string before = sim.registry();
    const std::vector<std::string> ids = {"nagle_off", "dns_cloudflare", "cpu_unpark",
                                          "power_ultimate"};
    for (const std::string& id : ids) {
      const auto applied = zyne::dedada::journaled_apply(id, kNoGroup, run_powershell);
      ASSERT_TRUE(applied.ok()) << id << ": " << applied.error();
    }
    const std::set<std::string> words = history_words();
    for (const std::string& expected : std::vector<std::string>{
             "nagle_off: TcpAckFrequency of " + kAdapterName + ": not set -> 1",
             "nagle_off: TCPNoDelay of Wi-Fi: not set -> 1",
             "dns_cloudflare: DNS servers of " + kAdapterName +
                 ": automatic (from DHCP): 192.168.1.1 -> 1.1.1.1, 1.0.0.1",
             "cpu_unpark: Minimum unparked processor cores in " + kPlanName +
                 ": 100 (AC), 100 (DC) -> 100 (AC and DC)",
             "power_ultimate: Active power plan: " + kPlanName + " -> " + pc.ultimate,
         }) {
      EXPECT_TRUE(words.contains(expected)) << expected;
    }
    for (const std::string& shown : words) {
      EXPECT_EQ(shown.find("{"), std::string::npos) << "a GUID in " << shown;
    }
    const auto info = zyne::dedada::undo_info(std::vector<std::string>{"power_ultimate"});
    ASSERT_EQ(info.tweaks.size(), 1u);
    ASSERT_EQ(info.tweaks[0].revert_vs_undo.size(), 1u);
    EXPECT_EQ(info.tweaks[0].revert_vs_undo[0].revert_sets, pc.balanced);
    EXPECT_EQ(info.tweaks[0].revert_vs_undo[0].undo_restores, kPlanName);

    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
      const auto undone = zyne::dedada::undo_tweak(*id, kNoGroup, run_powershell);
      ASSERT_TRUE(undone.ok()) << *id << ": " << undone.error();
    }
    EXPECT_EQ(sim.registry(), before);
    const auto after = sim.folder.load();
    EXPECT_EQ(after->power.find_scheme(after->power.active)->name, kPlanName);
    EXPECT_EQ(after->network.find_adapter(kAdapterName)->static_dns.size(), 0u);
  }
}

// The prior as a version that recorded no names captured it.
nlohmann::json without_names(nlohmann::json prior) {
  for (auto& part : prior["facets"]) {
    part.erase("names");
    part.erase("scheme_name");
    if (part.contains("subkeys")) {
      for (auto& sub : part["subkeys"]) {
        sub.erase("adapter");
      }
    }
  }
  return prior;
}

// Lines an earlier version wrote, without names, on the same named PC: History says what it
// always said (the interface's GUID, the plan's GUID, no plan for a setting), and undo brings the
// PC back from them as ever.
TEST(HistoryNames, AnOldLineWithoutNamesReadsAsBeforeAndIsUndone) {
  Pc sim;
  std::string own_plan;
  change_machine(sim.folder, [&](Machine& m) {
    named_pc(m, Language::NlNl);
    own_plan = m.power.active;
  });
  const std::string before = sim.registry();
  const std::vector<std::string> ids = {"nagle_off", "dns_cloudflare", "cpu_unpark",
                                        "power_ultimate"};
  for (const std::string& id : ids) {
    auto captured = zyne::dedada::snapshot_tweaks({id}, run_powershell);
    ASSERT_TRUE(captured.size() == 1 && captured[0].second) << id;
    nlohmann::json prior = without_names(*captured[0].second);
    const auto output = run_powershell(zyne::dedada::tweak_scripts(id)->apply);
    ASSERT_TRUE(output.ok()) << id << ": " << output.error();
    zyne::dedada::note_apply_output(*zyne::dedada::find_tweak(id), prior, output.value());
    zyne::dedada::JournalEntry line =
        zyne::dedada::journal_line(zyne::dedada::JournalAction::kApply, {id}, kNoGroup, {});
    line.prior = nlohmann::json{{id, prior}};
    ASSERT_TRUE(zyne::dedada::append_journal(line).ok());
  }
  const std::set<std::string> words = history_words();
  for (const std::string& expected : std::vector<std::string>{
           "nagle_off: TcpAckFrequency of {3f1c2a7e-8b4d-4e6a-9c5f-2d7e1b8a4c60}: not set -> 1",
           "nagle_off: TCPNoDelay of {9a6e4b21-5c3d-47f8-b1e2-6f0a8d9c7e35}: not set -> 1",
           "dns_cloudflare: DNS servers of " + kAdapterName +
               ": automatic (from DHCP): 192.168.1.1 -> 1.1.1.1, 1.0.0.1",
           "cpu_unpark: Minimum unparked processor cores: 100 (AC), 100 (DC) -> 100 (AC and DC)",
           "power_ultimate: Active power plan: " + own_plan + " -> Ultimate Performance",
       }) {
    EXPECT_TRUE(words.contains(expected)) << expected;
  }
  EXPECT_EQ(words.size(), 7u);
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    const auto undone = zyne::dedada::undo_tweak(*id, kNoGroup, run_powershell);
    ASSERT_TRUE(undone.ok()) << *id << ": " << undone.error();
  }
  EXPECT_EQ(sim.registry(), before);
  const auto after = sim.folder.load();
  EXPECT_EQ(after->power.active, own_plan);
  EXPECT_EQ(after->power.listed().size(), 4u) << "the copy the apply made is gone";
}

// Names that would break a line or a page if they were not cleaned: every control character
// leaves the capture as base64 and History shows the rest of the name.
TEST(HistoryNames, ControlCharactersOfANameNeverReachTheWords) {
  Pc sim;
  change_machine(sim.folder, [&](Machine& m) {
    named_pc(m, Language::EnUs);
    m.network.find_adapter(kAdapterName)->name = "LAN\x1b[2J\tzwei\x7f";
    m.power.find_scheme(m.power.active)->name = "Stil\x1b]0;x\x07 plan\t";
  });
  for (const char* id : {"nagle_off", "dns_cloudflare", "power_ultimate"}) {
    ASSERT_TRUE(zyne::dedada::journaled_apply(id, kNoGroup, run_powershell).ok()) << id;
  }
  const std::set<std::string> words = history_words();
  for (const std::string& expected : std::vector<std::string>{
           "nagle_off: TcpAckFrequency of LAN[2Jzwei: not set -> 1",
           "dns_cloudflare: DNS servers of LAN[2Jzwei: automatic (from DHCP): 192.168.1.1 -> "
           "1.1.1.1, 1.0.0.1",
           "power_ultimate: Active power plan: Stil]0;x plan -> Ultimate Performance",
       }) {
    EXPECT_TRUE(words.contains(expected)) << expected;
  }
  for (const auto& line : zyne::dedada::read_journal().lines) {
    const std::string stored = line.entry.prior ? line.entry.prior->dump() : "";
    for (const char* control : {"\\u001b", "\\u0007", "\\t", "\x7f"}) {
      EXPECT_EQ(stored.find(control), std::string::npos) << "stored as shown: " << stored;
    }
    EXPECT_TRUE(stored.find("LAN[2Jzwei") != std::string::npos ||
                stored.find("Stil]0;x plan") != std::string::npos)
        << stored;
  }
  EXPECT_TRUE(zyne::dedada::undo_tweak("power_ultimate", kNoGroup, run_powershell).ok());
}

}  // namespace
}  // namespace winsim::pwsh_test
