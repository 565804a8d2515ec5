#include "host/bridge/wire_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace zyne::host::wire {
namespace {

std::string double_text(double value) {
  std::string out;
  append_double(out, value);
  return out;
}

std::string float_text(float value) {
  std::string out;
  append_float(out, value);
  return out;
}

TEST(WireJson, DoublesAreShortestWithAFractionPart) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {16.0, "16.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {31.9, "31.9"},
      {15.9, "15.9"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {1e16, "1.0e+16"},
      {1.5e-7, "1.5e-07"},
      {123456789.25, "123456789.25"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(double_text(c.value), c.text);
    if (c.text != "null") {
      EXPECT_EQ(nlohmann::json::parse(double_text(c.value)).get<double>(), c.value);
    }
  }
}

TEST(WireJson, FloatsPrintFromTheirOwn32BitValue) {
  EXPECT_EQ(float_text(12.3f), "12.3");
  EXPECT_EQ(float_text(100.0f), "100.0");  // 99.96 rounded to one decimal
  EXPECT_EQ(float_text(0.0f), "0.0");
  EXPECT_EQ(float_text(99.9f), "99.9");
  EXPECT_EQ(float_text(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(float_text(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(double_text(static_cast<double>(12.3f)), "12.300000190734863");  // what not to do
}

TEST(WireJson, TextsUseStandardEscaping) {
  EXPECT_EQ(text("plain"), "\"plain\"");
  EXPECT_EQ(text("\"\\\b\f\n\r\t\x01\x1f"), R"("\"\\\b\f\n\r\t\u0001\u001f")");
  EXPECT_EQ(text("\x7f / \xc3\xa9 \xe2\x82\xac"), "\"\x7f / \xc3\xa9 \xe2\x82\xac\"");
  EXPECT_EQ(text(std::string_view("a\0b", 3)), R"("a\u0000b")");
  EXPECT_EQ(text("bad \xff byte"), "\"bad \xef\xbf\xbd byte\"");
  EXPECT_EQ(nlohmann::json::parse(text("x\"\\\ny")).get<std::string>(), "x\"\\\ny");
}

TEST(WireJson, SystemInfoInKeyOrderWithoutWhiteSpace) {
  maintenance::SystemInfo info;
  info.os = "Windows 11 (26200)";
  info.cpu = "AMD Ryzen 7 5800X 8-Core Processor";
  info.gpu = "NVIDIA \"GeForce\" RTX\\3070";
  info.ram_total = 16.0;
  info.ram_used = 7.3;
  info.processes = 231;
  info.uptime_hours = 5;
  info.cpu_usage = 12.3f;
  EXPECT_EQ(encode(info),
            R"j({"os":"Windows 11 (26200)","cpu":"AMD Ryzen 7 5800X 8-Core Processor",)j"
            R"j("gpu":"NVIDIA \"GeForce\" RTX\\3070","ram_total":16.0,"ram_used":7.3,)j"
            R"j("processes":231,"uptime_hours":5,"cpu_usage":12.3})j");
}

TEST(WireJson, LiveStatsInKeyOrder) {
  maintenance::LiveStats stats;
  stats.cpu_usage = 100.0f;
  stats.ram_used = 15.9;
  stats.ram_total = 31.9;
  stats.processes = 18446744073709551615u;
  EXPECT_EQ(encode(stats), R"({"cpu_usage":100.0,"ram_used":15.9,"ram_total":31.9,)"
                           R"("processes":18446744073709551615})");
  stats.cpu_usage = std::numeric_limits<float>::quiet_NaN();
  stats.ram_used = 0;
  EXPECT_EQ(encode(stats), R"({"cpu_usage":null,"ram_used":0.0,"ram_total":31.9,)"
                           R"("processes":18446744073709551615})");
}

TEST(WireJson, CleanupResultAndPlainValues) {
  EXPECT_EQ(encode(maintenance::CleanupResult{}), R"({"freed_mb":0})");
  EXPECT_EQ(encode(maintenance::CleanupResult{1234}), R"({"freed_mb":1234})");
  EXPECT_EQ(null(), "null");
  EXPECT_EQ(boolean(true), "true");
  EXPECT_EQ(boolean(false), "false");
}

}  // namespace
}  // namespace zyne::host::wire
