#include "host/bridge/argument_decoding.h"

#include <gtest/gtest.h>

namespace zyne::host {
namespace {

using nlohmann::json;

const Command kStatus{"tweak_status", {{"id", ArgKind::kText}}, RunsOn::kCaller, nullptr};
const Command kCleanup{"run_cleanup", {{"ids", ArgKind::kTextList}}, RunsOn::kPool, nullptr};
const Command kLive{"get_live_stats", {}, RunsOn::kPool, nullptr};
const Command kDetect{"detect_tweaks", {{"ids", ArgKind::kTextList, true}}, RunsOn::kPool, nullptr};

std::string error_for(const Command& command, const json& args) {
  const Result<Arguments> decoded = decode_arguments(command, args);
  return decoded ? std::string("(decoded)") : decoded.error();
}

TEST(DecodeArguments, AnswersTheArgumentErrorTexts) {
  const std::string status = "invalid args `id` for command `tweak_status`: ";
  const std::string cleanup = "invalid args `ids` for command `run_cleanup`: ";
  const struct {
    const Command& command;
    json args;
    std::string error;
  } cases[] = {
      {kStatus, json::object(), status + "command tweak_status missing required key id"},
      {kStatus, json(), status + "command tweak_status missing required key id"},
      {kStatus, json::array({"id"}), status + "command tweak_status missing required key id"},
      {kStatus, json{{"ID", "x"}}, status + "command tweak_status missing required key id"},
      {kStatus, json{{"id", 5}}, status + "invalid type: integer `5`, expected a string"},
      {kStatus, json{{"id", -5}}, status + "invalid type: integer `-5`, expected a string"},
      {kStatus, json{{"id", 1.5}},
       status + "invalid type: floating point `1.5`, expected a string"},
      {kStatus, json{{"id", 2.0}},
       status + "invalid type: floating point `2.0`, expected a string"},
      {kStatus, json{{"id", nullptr}}, status + "invalid type: null, expected a string"},
      {kStatus, json{{"id", true}}, status + "invalid type: boolean `true`, expected a string"},
      {kStatus, json{{"id", json::object()}}, status + "invalid type: map, expected a string"},
      {kStatus, json{{"id", json::array()}}, status + "invalid type: sequence, expected a string"},
      {kCleanup, json::object(), cleanup + "command run_cleanup missing required key ids"},
      {kCleanup, json{{"ids", "clean_temp"}},
       cleanup + "invalid type: string \"clean_temp\", expected a sequence"},
      {kCleanup, json{{"ids", "say \"hi\"\\\n\x1b"}},
       cleanup + "invalid type: string \"say \\\"hi\\\"\\\\\\n\\u{1b}\", expected a sequence"},
      {kCleanup, json{{"ids", json::array({"clean_temp", 5})}},
       cleanup + "invalid type: integer `5`, expected a string"},
      {kCleanup, json{{"ids", json::array({json::array()})}},
       cleanup + "invalid type: sequence, expected a string"},
      {kCleanup, json{{"ids", nullptr}}, cleanup + "invalid type: null, expected a sequence"},
      {kCleanup, json{{"ids", json::object()}}, cleanup + "invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_for(c.command, c.args), c.error) << c.args.dump();
  }
}

TEST(DecodeArguments, TakesStringsAsTheyAreAndIgnoresOtherMembers) {
  const Result<Arguments> status =
      decode_arguments(kStatus, json{{"id", " Game_Mode "}, {"other", 5}});
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.value().text(0), " Game_Mode ");

  const Result<Arguments> empty = decode_arguments(kStatus, json{{"id", ""}});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value().text(0), "");

  const Result<Arguments> ids =
      decode_arguments(kCleanup, json{{"ids", json::array({"b", "a", "b"})}});
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ(ids.value().text_list(0), (std::vector<std::string>{"b", "a", "b"}));

  const Result<Arguments> none = decode_arguments(kCleanup, json{{"ids", json::array()}});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().text_list(0).empty());
}

// An optional argument may be left out or null (nothing asked); present, it must have its kind.
TEST(DecodeArguments, AnOptionalListIsAbsentOrAList) {
  for (const json& args : {json::object(), json{{"ids", nullptr}}, json(), json{{"IDS", 1}}}) {
    const Result<Arguments> decoded = decode_arguments(kDetect, args);
    ASSERT_TRUE(decoded.ok()) << args.dump();
    EXPECT_EQ(decoded.value().optional_text_list(0), std::nullopt) << args.dump();
  }
  const Result<Arguments> asked = decode_arguments(kDetect, json{{"ids", {"b", "a"}}});
  ASSERT_TRUE(asked.ok());
  EXPECT_EQ(asked.value().optional_text_list(0), (std::vector<std::string>{"b", "a"}));
  const std::string detect = "invalid args `ids` for command `detect_tweaks`: ";
  EXPECT_EQ(error_for(kDetect, json{{"ids", "nagle_off"}}),
            detect + "invalid type: string \"nagle_off\", expected a sequence");
  EXPECT_EQ(error_for(kDetect, json{{"ids", {"nagle_off", false}}}),
            detect + "invalid type: boolean `false`, expected a string");
  EXPECT_EQ(error_for(kDetect, json{{"ids", json::object()}}),
            detect + "invalid type: map, expected a sequence");
}

TEST(DecodeArguments, ACommandWithoutArgumentsIgnoresWhateverItIsSent) {
  for (const json& args : {json::object(), json{{"extra", 1}}, json(), json(5), json("x")}) {
    const Result<Arguments> decoded = decode_arguments(kLive, args);
    ASSERT_TRUE(decoded.ok()) << args.dump();
    EXPECT_EQ(decoded.value().size(), 0u);
  }
}

}  // namespace
}  // namespace zyne::host
