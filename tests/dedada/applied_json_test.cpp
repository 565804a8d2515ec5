#include "dedada/applied_json.h"

#include <gtest/gtest.h>

#include <string>

namespace zyne::dedada {
namespace {

struct AcceptedText {
  std::string text;
  AppliedMap map;
};

class AppliedJsonAccepts : public testing::TestWithParam<AcceptedText> {};

TEST_P(AppliedJsonAccepts, ReadsTheMembers) {
  EXPECT_EQ(parse_applied_json(GetParam().text), GetParam().map) << GetParam().text;
}

TEST_P(AppliedJsonAccepts, LooksUpEachMemberWithoutTheMap) {
  for (const auto& [name, applied] : GetParam().map) {
    EXPECT_EQ(applied_value(GetParam().text, name), applied) << GetParam().text;
  }
  EXPECT_FALSE(applied_value(GetParam().text, "absent")) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    GoodFiles, AppliedJsonAccepts,
    testing::Values(AcceptedText{"{}", {}}, AcceptedText{" \t\r\n{ }\r\n", {}},
                    AcceptedText{"{\"nagle_off\":true}", {{"nagle_off", true}}},
                    AcceptedText{"{\n  \"power_ultimate\": true,\n  \"nagle_off\": false\n}",
                                 {{"power_ultimate", true}, {"nagle_off", false}}},
                    AcceptedText{"{\"a\": true, \"a\": false}", {{"a", false}}},
                    AcceptedText{"{\"a\": false, \"a\": true}", {{"a", true}}},
                    AcceptedText{"{\"my note\": true}", {{"my note", true}}},
                    AcceptedText{"{\"a\\u0062\\n\": true}", {{"ab\n", true}}},
                    AcceptedText{"{\"\xC3\xA9\xF0\x9F\x98\x80\": false}",
                                 {{"\xC3\xA9\xF0\x9F\x98\x80", false}}},
                    AcceptedText{"{\"\\ud83d\\ude00\": true}", {{"\xF0\x9F\x98\x80", true}}},
                    AcceptedText{"{\"\\u00E9\\/\\\"\": true}", {{"\xC3\xA9/\"", true}}}));

TEST(AppliedJsonLayout, EmptyMapIsTwoBraces) {
  EXPECT_EQ(format_applied_json({}), "{}");
}

TEST(AppliedJsonLayout, OneMemberPerIndentedLineWithoutFinalLineFeed) {
  EXPECT_EQ(format_applied_json({{"power_ultimate", true}, {"nagle_off", false}}),
            "{\n  \"nagle_off\": false,\n  \"power_ultimate\": true\n}");
  EXPECT_EQ(format_applied_json({{"game_mode", true}}), "{\n  \"game_mode\": true\n}");
}

TEST(AppliedJsonLayout, NamesUseStandardEscapes) {
  EXPECT_EQ(json_string_literal("\"\\\b\t\n\f\r"), R"("\"\\\b\t\n\f\r")");
  EXPECT_EQ(json_string_literal(std::string("\x00\x01\x1f", 3)), R"("\u0000\u0001\u001f")");
  EXPECT_EQ(json_string_literal("\x7f/\xC3\xA9"), "\"\x7f/\xC3\xA9\"");
}

TEST(AppliedJsonLayout, WrittenTextReadsBackTheSameMap) {
  const AppliedMap map = {
      {std::string("odd\x00\x1f\"\\name", 11), true}, {"\xC3\xA9", false}, {"nagle_off", true}};
  EXPECT_EQ(parse_applied_json(format_applied_json(map)), map);
}

}  // namespace
}  // namespace zyne::dedada
