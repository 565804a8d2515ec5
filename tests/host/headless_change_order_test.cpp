// The real zyne-headless on the simulated PC, with changes sent together on one input: changes to
// one tweak and to what tweaks share end as the same requests one after the other would leave
// the PC and applied.json.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "fleet/simulated_pc.h"
#include "host/headless_answers.h"
#include "platform/platform.h"
#include "runner/scoped_env.h"

namespace zyne::host {
namespace {

using nlohmann::json;

class HeadlessChangeOrder : public fleet::SimulatedPc {
 protected:
  // Pipes `lines` into zyne-headless; answers each request's answer by id once it has exited.
  static std::map<int, json> headless(const std::vector<std::string>& lines) {
    std::string input;
    for (const std::string& line : lines) {
      input += line + "\n";
    }
    std::map<int, json> answers;
    for (const json& answer : headless_answers(input)) {
      answers[answer["id"].get<int>()] = answer;
    }
    EXPECT_EQ(answers.size(), lines.size());
    return answers;
  }

  static std::string request(int id, const std::string& command, const std::string& tweak) {
    return json{{"id", id}, {"cmd", command}, {"args", {{"id", tweak}}}}.dump();
  }

  json applied() const {
    std::ifstream file(applied_file());
    return json::parse(file);
  }
};

TEST_F(HeadlessChangeOrder, ApplyThenRevertOfOneTweakOnOneInputAlwaysEndsReverted) {
  for (int round = 0; round < 8; ++round) {
    // Once as a pair, once as a run of pairs: the last change sent is a revert.
    std::vector<std::string> lines;
    const int pairs = round % 2 == 0 ? 1 : 4;
    for (int pair = 0; pair < pairs; ++pair) {
      lines.push_back(request(2 * pair + 1, "apply_tweak", "game_mode"));
      lines.push_back(request(2 * pair + 2, "revert_tweak", "game_mode"));
    }
    for (const auto& [id, answer] : headless(lines)) {
      EXPECT_TRUE(answer.contains("ok")) << answer.dump();
    }
    EXPECT_EQ(winsim({"reg", "get", R"(HKCU\Software\Microsoft\GameBar)", "AutoGameModeEnabled"}),
              "REG_DWORD 0\n")
        << "round " << round;
    EXPECT_EQ(applied().value("game_mode", true), false) << "round " << round;
  }
}

// The power tweaks sent together on an English and a Dutch PC leave the plans as the same five
// sent one at a time in that order do, and answer the same.
TEST_F(HeadlessChangeOrder, PowerTweaksSentTogetherEndAsSentOneAfterTheOther) {
  const std::vector<std::string> power = {"power_ultimate", "cpu_unpark", "usb_suspend_off",
                                          "perf_boost_aggressive", "disable_hibernation"};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < power.size(); ++i) {
    lines.push_back(request(static_cast<int>(i) + 1, "apply_tweak", power[i]));
  }
  // A duplicated plan gets a fresh GUID on each PC.
  const auto plans = [] {
    const std::regex fresh_plan("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::string shown = winsim({"show", "power"});
    for (const char* stock :
         {"381b4222-f694-41f0-9685-ff5bb260df2e", "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c",
          "a1841308-3541-4fab-bc81-f71556f20b4a", "e9a42b02-d5df-448d-aa00-03f14749eb61"}) {
      shown = std::regex_replace(shown, std::regex(stock), std::string("stock-") + stock[0]);
    }
    return std::regex_replace(shown, fresh_plan, "<new plan>");
  };
  for (const char* language : {"en-US", "nl-NL"}) {
    std::map<std::string, std::string> ends;
    for (const bool together : {false, true}) {
      const std::filesystem::path pc = root_ / (std::string(language) + (together ? "-a" : "-b"));
      testing::ScopedEnv machine("WINSIM_ROOT", pc.string());
      testing::ScopedEnv roaming("XDG_CONFIG_HOME", (pc / "config").string());
      winsim({"set", "language", language});
      std::string answers;
      if (together) {
        for (const auto& [id, answer] : headless(lines)) {
          answers += answer.dump() + "\n";
        }
      } else {
        for (const std::string& line : lines) {
          for (const auto& [id, answer] : headless({line})) {
            answers += answer.dump() + "\n";
          }
        }
      }
      ends[together ? "together" : "one after the other"] = answers + plans();
    }
    EXPECT_EQ(ends["together"], ends["one after the other"]) << language;
  }
}

}  // namespace
}  // namespace zyne::host
