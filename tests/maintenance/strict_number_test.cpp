#include "maintenance/strict_number.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zyne::maintenance {
namespace {

TEST(StrictNumber, SixtyFourBitTable) {
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"+12", 12},
      {"12", 12},
      {"0", 0},
      {"007", 7},
      {"", 0},
      {"+", 0},
      {"-1", 0},
      {"-0", 0},
      {"1.5", 0},
      {" 12", 0},
      {"12 ", 0},
      {"++1", 0},
      {"1e3", 0},
      {"0x10", 0},
      {"\xD9\xA1", 0},  // ARABIC-INDIC DIGIT ONE is a digit, but not an ASCII one
      {"18446744073709551615", 18446744073709551615u},
      {"+18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_u64_or_zero(text), expected) << "'" << text << "'";
  }
}

TEST(StrictNumber, ThirtyTwoBitTable) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"22000", 22000},
      {"+26200", 26200},
      {"26200.1", 0},
      {" 26200", 0},
      {"4294967295", 4294967295u},
      {"4294967296", 0},
      {"", 0},
      {"-1", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_u32_or_zero(text), expected) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace zyne::maintenance
