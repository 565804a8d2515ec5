// The real zyne-headless on a simulated PC whose script policy puts PowerShell in Constrained
// Language: the tweaks still switch, and what cannot run there says why.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zyne::host
