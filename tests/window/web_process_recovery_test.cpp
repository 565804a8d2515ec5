#include "host/shell/web_process_recovery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zyne::host {
namespace {

using namespace std::chrono_literals;
using Clock = WebProcessRecovery::Clock;

// One event fed to the rule: a loss, or the user's answer to the question, at a time in seconds
// from the start, and what the window must do then (nothing for Quit).
struct Step {
  enum { kLost, kAnswered, kRepairFailed } event;
  WebProcessLoss loss = WebProcessLoss::kRenderer;
  RecoveryAnswer answer = RecoveryAnswer::kReload;
  int at_seconds = 0;
  std::optional<Recovery> expected;
};

constexpr auto kRenderer = WebProcessLoss::kRenderer;
constexpr auto kBrowser = WebProcessLoss::kBrowser;

Step lost(WebProcessLoss loss, int at, Recovery expected) {
  return {Step::kLost, loss, {}, at, expected};
}
Step answered(RecoveryAnswer answer, int at, std::optional<Recovery> expected) {
  return {Step::kAnswered, {}, answer, at, expected};
}
Step repair_failed(Recovery expected) {
  return {Step::kRepairFailed, {}, {}, 0, expected};
}

TEST(WebProcessRecoveryTest, RepairsOnceThenAsksInsteadOfLooping) {
  const struct {
    const char* story;
    std::vector<Step> steps;
  } cases[] = {
      {"a first renderer loss reloads the page", {lost(kRenderer, 0, Recovery::kReload)}},
      {"a first browser loss recreates the view", {lost(kBrowser, 0, Recovery::kRecreate)}},
      {"a second loss within the minute asks",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 59, Recovery::kAsk)}},
      {"a loss a minute or more after the repair is repaired again",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 60, Recovery::kReload),
        lost(kBrowser, 200, Recovery::kRecreate)}},
      {"renderer and browser losses count together",
       {lost(kBrowser, 0, Recovery::kRecreate), lost(kRenderer, 10, Recovery::kAsk)}},
      {"losses while the question is up wait for the answer",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 5, Recovery::kAsk),
        lost(kRenderer, 8, Recovery::kWait), lost(kRenderer, 11, Recovery::kWait)}},
      {"Reload reloads and starts a new minute",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 5, Recovery::kAsk),
        answered(RecoveryAnswer::kReload, 300, Recovery::kReload),
        lost(kRenderer, 330, Recovery::kAsk)}},
      {"Reload after a browser loss recreates",
       {lost(kRenderer, 0, Recovery::kReload), lost(kBrowser, 5, Recovery::kAsk),
        answered(RecoveryAnswer::kReload, 9, Recovery::kRecreate)}},
      {"a browser lost while asking about the renderer is recreated",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 5, Recovery::kAsk),
        lost(kBrowser, 6, Recovery::kWait),
        answered(RecoveryAnswer::kReload, 9, Recovery::kRecreate)}},
      {"Quit does nothing more",
       {lost(kRenderer, 0, Recovery::kReload), lost(kRenderer, 5, Recovery::kAsk),
        answered(RecoveryAnswer::kQuit, 9, std::nullopt)}},
      {"an answer with no question pending does nothing",
       {answered(RecoveryAnswer::kReload, 0, std::nullopt)}},
      {"an engine that cannot be brought back asks, and Reload recreates it",
       {lost(kRenderer, 0, Recovery::kReload), repair_failed(Recovery::kAsk),
        repair_failed(Recovery::kWait), answered(RecoveryAnswer::kReload, 1, Recovery::kRecreate)}},
  };
  const Clock::time_point start = Clock::now();
  for (const auto& c : cases) {
    WebProcessRecovery rule;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const Clock::time_point now = start + std::chrono::seconds(step.at_seconds);
      std::optional<Recovery> got;
      switch (step.event) {
        case Step::kLost:
          got = rule.lost(step.loss, now);
          break;
        case Step::kAnswered:
          got = rule.answered(step.answer, now);
          break;
        case Step::kRepairFailed:
          got = rule.repair_failed();
          break;
      }
      EXPECT_EQ(got, step.expected) << c.story << ", step " << i + 1;
    }
  }
}

}  // namespace
}  // namespace zyne::host
