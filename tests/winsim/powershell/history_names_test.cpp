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

}  // namespace
}  // namespace winsim::pwsh_test
