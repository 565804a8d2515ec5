// The real zyne-headless on a simulated PC whose script policy puts PowerShell in Constrained
// Language: the tweaks still switch, and what cannot run there says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fleet/simulated_pc.h"
#include "host/headless_answers.h"
#include "platform/platform.h"

namespace zyne::host {
namespace {

using nlohmann::json;

class HeadlessLanguageMode : public fleet::SimulatedPc {
 protected:
  static std::vector<json> headless(const std::string& input) { return headless_answers(input); }
};

TEST_F(HeadlessLanguageMode, TweaksSwitchAndUndoNamesTheModeThatKeptItsValuesUnread) {
  winsim({"set", "language-mode", "ConstrainedLanguage"});
  const auto applied = headless(R"({"id":1,"cmd":"apply_tweak","args":{"id":"keyboard_fast"}})"
                                "\n");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].dump(), R"({"id":1,"ok":null})");
  EXPECT_EQ(winsim({"reg", "get", R"(HKCU\Control Panel\Keyboard)", "KeyboardDelay"}),
            "REG_SZ 0\n");
  const auto undone = headless(R"({"id":2,"cmd":"undo_tweak","args":{"id":"keyboard_fast"}})"
                               "\n"
                               R"({"id":3,"cmd":"revert_tweak","args":{"id":"keyboard_fast"}})"
                               "\n"
                               R"({"id":4,"cmd":"history"})"
                               "\n");
  ASSERT_EQ(undone.size(), 3u);
  for (const json& answer : undone) {
    if (answer["id"] == 4) {
      EXPECT_EQ(answer["ok"]["language_mode_note"],
                "PowerShell runs in Constrained Language Mode on this PC (an App Control or "
                "AppLocker policy), which refuses what reading the values from before a change "
                "needs: changes made here can be turned off, but not undone to the values you had");
    } else if (answer["id"] == 2) {
      EXPECT_EQ(answer.value("err", ""),
                "PowerShell runs in Constrained Language Mode on this PC (an App Control or "
                "AppLocker policy), which refuses what reading the values from before needs, so "
                "none were recorded for keyboard_fast: turning it off still works");
    } else {
      EXPECT_EQ(answer.dump(), R"({"id":3,"ok":null})");
    }
  }
}

// The same PC in full language keeps the values from before, and undo writes them back.
TEST_F(HeadlessLanguageMode, InFullLanguageUndoWorksAsBefore) {
  const auto answers = headless(R"({"id":1,"cmd":"apply_tweak","args":{"id":"keyboard_fast"}})"
                                "\n");
  ASSERT_EQ(answers.size(), 1u);
  const auto undone = headless(R"({"id":2,"cmd":"undo_tweak","args":{"id":"keyboard_fast"}})"
                               "\n");
  ASSERT_EQ(undone.size(), 1u);
  EXPECT_EQ(undone[0].dump(), R"({"id":2,"ok":null})");
  const auto history = headless(R"({"id":3,"cmd":"history"})"
                                "\n");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_TRUE(history[0]["ok"]["language_mode_note"].is_null());
}

// A flow of one zyne-headless (begin_flow, two grouped applies, end_flow), the group read from
// its answer. Answers what the stand-in ran: each entry a line it read on standard input (a flow's
// one PowerShell) or a script it was given by -Command.
std::vector<json> scripts_of_a_flow(const std::filesystem::path& root) {
  const std::filesystem::path journal = root / "stand-in-journal.jsonl";
  // clang-format off
  const std::string flow =
      "coproc H { \"$0\"; }\n"
      "echo '{\"id\":1,\"cmd\":\"begin_flow\",\"args\":{\"flow\":\"optimize\","
      "\"ids\":[\"keyboard_fast\",\"nagle_off\"]}}' >&${H[1]}\n"
      "read -r a <&${H[0]}; echo \"$a\"\n"
      "g=$(echo \"$a\" | sed 's/.*\"group\":\"\\([0-9a-f]*\\)\".*/\\1/')\n"
      "for id in keyboard_fast nagle_off; do\n"
      "  echo '{\"id\":2,\"cmd\":\"apply_tweak\",\"args\":{\"id\":\"'$id'\",\"group\":\"'$g'\"}}' >&${H[1]}\n"
      "  read -r a <&${H[0]}; echo \"$a\"\n"
      "done\n"
      "echo '{\"id\":3,\"cmd\":\"end_flow\",\"args\":{\"group\":\"'$g'\"}}' >&${H[1]}\n"
      "read -r a <&${H[0]}; echo \"$a\"\n"
      "exec {H[1]}>&-\n"
      "wait\n";
  // clang-format on
  const Result<platform::ChildOutput> child = platform::run_child(
      "env", {"WINSIM_JOURNAL=" + journal.string(), "bash", "-c", flow, ZYNE_HEADLESS});
  EXPECT_TRUE(child.ok() && child.value().out.find("\"err\"") == std::string::npos)
      << (child.ok() ? child.value().out : child.error());
  std::vector<json> ran;
  std::ifstream lines(journal);
  for (std::string line; std::getline(lines, line);) {
    ran.push_back(json::parse(line));
  }
  return ran;
}

std::size_t lines_of_one_powershell(const std::vector<json>& ran) {
  return static_cast<std::size_t>(std::count_if(ran.begin(), ran.end(), [](const json& run) {
    return run["script"].get<std::string>().find("run-script.ps1") != std::string::npos;
  }));
}

// The flow's capture and applies run in its one PowerShell (after the empty script that opens it),
// but under Constrained Language, which refuses what run-script.ps1 calls, each in its own.
TEST_F(HeadlessLanguageMode, AFlowRunsInOnePowerShellOnlyInFullLanguage) {
  EXPECT_EQ(lines_of_one_powershell(scripts_of_a_flow(root_)), 4u);
  std::filesystem::remove(root_ / "stand-in-journal.jsonl");
  winsim({"set", "language-mode", "ConstrainedLanguage"});
  const std::vector<json> constrained = scripts_of_a_flow(root_);
  EXPECT_EQ(lines_of_one_powershell(constrained), 0u);
  EXPECT_GE(constrained.size(), 2u);
}

}  // namespace
}  // namespace zyne::host
