#include "dedada/utf8_text.h"

#include <gtest/gtest.h>

namespace zyne::dedada {
namespace {

constexpr std::string_view kBad = "\ufffd";

std::string repeat(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i)
    result += text;
  return result;
}

TEST(DecodeUtf8Lossy, ReplacesEachMaximalSubpartOnce) {
  const struct {
    std::string_view bytes;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"plain ASCII", "plain ASCII"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\u00e9\u20ac\U0001F600"},
      // The example of the Unicode Standard, table 3-8.
      {"\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       "a" + repeat(kBad, 3) + "b" + std::string(kBad) + "c" + repeat(kBad, 2) + "d"},
      {"\xff\xfe", repeat(kBad, 2)},
      {"\xc0\x80", repeat(kBad, 2)},           // overlong NUL: C0 is never a lead byte
      {"\xe0\x80\x80", repeat(kBad, 3)},       // overlong: E0 needs A0..BF next
      {"\xed\xa0\x80", repeat(kBad, 3)},       // a surrogate half
      {"\xf4\x90\x80\x80", repeat(kBad, 4)},   // above U+10FFFF
      {"\xf5\x80", repeat(kBad, 2)},           // F5 is never a lead byte
      {"\xe2\x82", std::string(kBad)},         // truncated at the end: one subpart
      {"\xf0\x9f\x98", std::string(kBad)},     // truncated at the end: one subpart
      {"\xe2\x82x", std::string(kBad) + "x"},  // cut short by ASCII
      {"\xf0\x9f\x98\xc3\xa9", std::string(kBad) + "\u00e9"},
      {std::string_view("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
    EXPECT_TRUE(is_valid_utf8(decode_utf8_lossy(c.bytes)));
    EXPECT_EQ(is_valid_utf8(c.bytes), decode_utf8_lossy(c.bytes) == c.bytes);
  }
}

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
  const std::string_view white[] = {"\t",     "\n",     "\v",     "\f",     "\r",     " ",
                                    "\u0085", "\u00a0", "\u1680", "\u2000", "\u2005", "\u200a",
                                    "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
  for (std::string_view w : white) {
    const std::string text = std::string(w) + "x" + std::string(w) + "y" + std::string(w);
    EXPECT_EQ(trim_white_space(text), std::string("x") + std::string(w) + "y")
        << ::testing::PrintToString(w);
  }
}

TEST(TrimWhiteSpace, KeepsCharactersThatAreNotWhiteSpace) {
  const std::string_view kept[] = {"\u200b", "\ufeff", "\u180e", "\u2060", "\ufffd",
                                   "\u00e9", "\u1681", "\u200b", "x",      "\x1f"};
  for (std::string_view k : kept) {
    const std::string text = " " + std::string(k) + " ";
    EXPECT_EQ(trim_white_space(text), k) << ::testing::PrintToString(k);
  }
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space(" \u3000\r\n "), "");
}

TEST(DecodeAndTrim, TrimsAfterDecoding) {
  EXPECT_EQ(decode_and_trim("\xc2\xa0 True\r\n"), "True");
  EXPECT_EQ(decode_and_trim(" \xc2 "), kBad);  // a lone lead byte is not white space
}

}  // namespace
}  // namespace zyne::dedada
