// The bridge with a command table of its own: rows shaped like the program's, handlers that record
// how they were called.

#include "host/bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "host/bridge/command_table.h"
#include "host/bridge/wire_json.h"

namespace zyne::host {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Collects answers from any thread and waits for a number of them.
class Answers {
 public:
  Reply reply_for(int request) {
    return [this, request](Answer answer) {
      std::lock_guard lock(mutex_);
      received_.emplace_back(request, std::move(answer));
      arrived_.notify_all();
    };
  }

  bool wait_for(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
  }

  std::vector<std::pair<int, Answer>> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<int, Answer>> received_;
};

std::string error_text(const Answer& answer) {
  EXPECT_FALSE(answer.ok);
  return json::parse(answer.json).get<std::string>();
}

class CommandBridgeTest : public ::testing::Test {
 protected:
  std::shared_ptr<const CommandTable> table() {
    return std::make_shared<const CommandTable>(std::vector<Command>{
        {"tweak_status",
         {{"id", ArgKind::kText}},
         RunsOn::kCaller,
         [this](const Arguments& args) -> HandlerResult {
           ++calls;
           status_thread = std::this_thread::get_id();
           return wire::boolean(args.text(0) == "nagle_off");
         }},
        {"apply_tweak",
         {{"id", ArgKind::kText}},
         RunsOn::kPool,
         [this](const Arguments& args) -> HandlerResult {
           ++calls;
           if (args.text(0) == "slow") {
             release.wait();
           }
           if (args.text(0) == "throws") {
             throw std::runtime_error("disk on fire");
           }
           if (args.text(0) != "nagle_off") {
             return Error{"unknown tweak: " + args.text(0)};
           }
           return wire::null();
         }},
        {"run_cleanup",
         {{"ids", ArgKind::kTextList}},
         RunsOn::kPool,
         [this](const Arguments& args) -> HandlerResult {
           ++calls;
           return wire::encode(maintenance::CleanupResult{args.text_list(0).size()});
         }},
        {"get_live_stats",
         {},
         RunsOn::kPool,
         [this](const Arguments&) -> HandlerResult {
           ++calls;
           pool_thread = std::this_thread::get_id();
           return wire::encode(maintenance::LiveStats{12.3f, 7.3, 16.0, 42});
         }},
    });
  }

  std::atomic<int> calls{0};
  std::atomic<std::thread::id> status_thread;
  std::atomic<std::thread::id> pool_thread;
  std::promise<void> release_promise;
  std::shared_future<void> release = release_promise.get_future().share();
};

TEST_F(CommandBridgeTest, UnknownCommandsAreAnsweredAtOnceAndRunNothing) {
  CommandBridge bridge(table(), 2);
  Answers answers;
  bridge.dispatch("Apply_Tweak", json{{"id", "nagle_off"}}, answers.reply_for(1));
  bridge.dispatch("", json::object(), answers.reply_for(2));
  bridge.dispatch("get_live_stats ", json::object(), answers.reply_for(3));
  ASSERT_EQ(answers.received().size(), 3u);  // answered before dispatch returned
  EXPECT_EQ(error_text(answers.received()[0].second), "Command Apply_Tweak not found");
  EXPECT_EQ(error_text(answers.received()[1].second), "Command  not found");
  EXPECT_EQ(error_text(answers.received()[2].second), "Command get_live_stats  not found");
  EXPECT_EQ(calls, 0);
}

TEST_F(CommandBridgeTest, ArgumentErrorsAreAnsweredAndTheHandlerDoesNotRun) {
  CommandBridge bridge(table(), 2);
  Answers answers;
  bridge.dispatch("tweak_status", json{{"id", 5}}, answers.reply_for(1));
  bridge.dispatch("apply_tweak", json::object(), answers.reply_for(2));
  bridge.dispatch("run_cleanup", json{{"ids", "clean_temp"}}, answers.reply_for(3));
  ASSERT_EQ(answers.received().size(), 3u);
  EXPECT_EQ(error_text(answers.received()[0].second),
            "invalid args `id` for command `tweak_status`: invalid type: integer `5`, expected a "
            "string");
  EXPECT_EQ(error_text(answers.received()[1].second),
            "invalid args `id` for command `apply_tweak`: command apply_tweak missing required key "
            "id");
  EXPECT_EQ(
      answers.received()[2].second.json,
      R"("invalid args `ids` for command `run_cleanup`: invalid type: string \"clean_temp\", )"
      R"(expected a sequence")");
  EXPECT_EQ(calls, 0);
}

TEST_F(CommandBridgeTest, TweakStatusRunsOnTheCallerBeforeDispatchReturns) {
  CommandBridge bridge(table(), 2);
  Answers answers;
  bridge.dispatch("tweak_status", json{{"id", "nagle_off"}, {"extra", true}}, answers.reply_for(1));
  ASSERT_EQ(answers.received().size(), 1u);
  EXPECT_TRUE(answers.received()[0].second.ok);
  EXPECT_EQ(answers.received()[0].second.json, "true");
  EXPECT_EQ(status_thread, std::this_thread::get_id());
}

TEST_F(CommandBridgeTest, OtherCommandsRunOnTheWorkersAndAnswerTheirEncodedResult) {
  CommandBridge bridge(table(), 2);
  Answers answers;
  bridge.dispatch("get_live_stats", json{{"extra", 1}}, answers.reply_for(1));
  bridge.dispatch("run_cleanup", json{{"ids", json::array()}}, answers.reply_for(2));
  bridge.dispatch("apply_tweak", json{{"id", "nagle_off"}}, answers.reply_for(3));
  bridge.dispatch("apply_tweak", json{{"id", "clean_temp"}}, answers.reply_for(4));
  bridge.dispatch("apply_tweak", json{{"id", "throws"}}, answers.reply_for(5));
  ASSERT_TRUE(answers.wait_for(5));
  std::map<int, Answer> by_request;
  for (auto& [request, answer] : answers.received())
    by_request[request] = answer;
  EXPECT_EQ(by_request[1].json,
            R"({"cpu_usage":12.3,"ram_used":7.3,"ram_total":16.0,"processes":42})");
  EXPECT_EQ(by_request[2].json, R"({"freed_mb":0})");
  EXPECT_TRUE(by_request[3].ok);
  EXPECT_EQ(by_request[3].json, "null");
  EXPECT_EQ(error_text(by_request[4]), "unknown tweak: clean_temp");
  EXPECT_EQ(error_text(by_request[5]), "disk on fire");
  EXPECT_NE(pool_thread, std::this_thread::get_id());
}

TEST_F(CommandBridgeTest, TenRequestsAtOnceGetTenAnswersEachToItsOwnRequest) {
  CommandBridge bridge(table(), 2);
  Answers answers;
  std::vector<std::thread> senders;
  for (int i = 0; i < 10; ++i) {
    senders.emplace_back([&, i] {
      bridge.dispatch("tweak_status", json{{"id", i % 2 == 0 ? "nagle_off" : "other"}},
                      answers.reply_for(i));
      bridge.dispatch("run_cleanup", json{{"ids", std::vector<std::string>(i, "x")}},
                      answers.reply_for(100 + i));
    });
  }
  for (std::thread& sender : senders)
    sender.join();
  ASSERT_TRUE(answers.wait_for(20));
  std::this_thread::sleep_for(50ms);  // a duplicate answer would arrive now
  const auto received = answers.received();
  ASSERT_EQ(received.size(), 20u);
  std::map<int, std::string> by_request;
  for (const auto& [request, answer] : received) {
    EXPECT_TRUE(by_request.emplace(request, answer.json).second) << "twice: " << request;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(by_request[i], i % 2 == 0 ? "true" : "false");
    EXPECT_EQ(by_request[100 + i], "{\"freed_mb\":" + std::to_string(i) + "}");
  }
}

TEST_F(CommandBridgeTest, SlowCommandsDoNotDelayLiveStats) {
  CommandBridge bridge(table(), default_worker_count());
  Answers answers;
  for (int i = 0; i < 4; ++i) {
    bridge.dispatch("apply_tweak", json{{"id", "slow"}}, answers.reply_for(i));
  }
  bridge.dispatch("get_live_stats", json::object(), answers.reply_for(10));
  ASSERT_TRUE(answers.wait_for(1, 5s));
  EXPECT_EQ(answers.received()[0].first, 10);
  release_promise.set_value();
  ASSERT_TRUE(answers.wait_for(5));
}

TEST_F(CommandBridgeTest, WhenEveryWorkerIsBusyRequestsWaitForOne) {
  CommandBridge bridge(table(), 1);
  Answers answers;
  bridge.dispatch("apply_tweak", json{{"id", "slow"}}, answers.reply_for(1));
  bridge.dispatch("get_live_stats", json::object(), answers.reply_for(2));
  EXPECT_FALSE(answers.wait_for(1, 200ms));
  release_promise.set_value();
  ASSERT_TRUE(answers.wait_for(2));
  EXPECT_EQ(answers.received()[0].first, 1);
}

TEST_F(CommandBridgeTest, DestroyingTheBridgeWaitsForRunningCommands) {
  Answers answers;
  {
    CommandBridge bridge(table(), 2);
    bridge.dispatch("apply_tweak", json{{"id", "slow"}}, answers.reply_for(1));
    bridge.dispatch("get_live_stats", json::object(), answers.reply_for(2));
    std::thread([this] {
      std::this_thread::sleep_for(100ms);
      release_promise.set_value();
    }).detach();
  }
  EXPECT_EQ(answers.received().size(), 2u);
}

TEST(DefaultWorkerCount, LeavesRoomBesideSeveralLongScripts) {
  EXPECT_GE(default_worker_count(), 8u);
  EXPECT_GE(default_worker_count(), 2u * std::thread::hardware_concurrency());
}

}  // namespace
}  // namespace zyne::host
