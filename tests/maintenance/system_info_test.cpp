#include "maintenance/system_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dedada/utf8_text.h"
#include "maintenance/system_info_rules.h"

namespace zyne::maintenance {
namespace {

TEST(SystemInfoRules, GibRoundsToOneDecimal) {
  const std::pair<std::uint64_t, double> cases[] = {
      {17179869184u, 16.0}, {34276900864u, 31.9}, {17095000064u, 15.9}, {0, 0.0},
      {53687092u, 0.1},     {53687091u, 0.0},
  };
  for (const auto& [bytes, gib] : cases) {
    EXPECT_EQ(gib_one_decimal(bytes), gib) << bytes;
  }
  EXPECT_EQ(used_gib_one_decimal(17179869184u, 8589934592u), 8.0);
  EXPECT_EQ(used_gib_one_decimal(0, 1), 0.0);
}

TEST(SystemInfoRules, CpuUsageRoundsInFloat) {
  const std::pair<float, float> cases[] = {
      {12.3456f, 12.3f}, {99.96f, 100.0f}, {0.04f, 0.0f},    {0.05f, 0.1f},
      {100.0f, 100.0f},  {-3.26f, -3.3f},  {250.0f, 250.0f},
  };
  for (const auto& [load, rounded] : cases) {
    EXPECT_EQ(round_cpu_usage(load), rounded) << load;
  }
  EXPECT_EQ(round_cpu_usage(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(round_cpu_usage(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(round_cpu_usage(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(SystemInfoRules, LoadIsHundredMinusIdle) {
  EXPECT_EQ(load_from_idle(87.5), 12.5f);
  EXPECT_EQ(load_from_idle(std::nullopt), 100.0f);  // the idle share could not be formatted
  EXPECT_EQ(round_cpu_usage(load_from_idle(std::nan(""))), 0.0f);
}

TEST(SystemInfoRules, OsTextTable) {
  struct Case {
    std::optional<std::string> build;
    std::optional<std::uint32_t> major;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"26200", 10, "Windows 11 (26200)"},           {"22000", std::nullopt, "Windows 11 (22000)"},
      {"21999", 10, "Windows 10 (21999)"},           {"+26200", 10, "Windows 11 (+26200)"},
      {"26200.1", 10, "Windows 10 (26200.1)"},       {" 26200", 10, "Windows 10 ( 26200)"},
      {"4294967296", 10, "Windows 10 (4294967296)"}, {"19045", std::nullopt, "Windows 0 (19045)"},
      {std::nullopt, 10, "Windows 10 ()"},           {std::nullopt, std::nullopt, "Windows 0 ()"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os_text(c.build, c.major), c.text) << c.build.value_or("<missing>");
  }
}

TEST(SystemInfoRules, UptimeIsWholeHours) {
  EXPECT_EQ(uptime_hours(3'599'999), 0u);
  EXPECT_EQ(uptime_hours(3'600'000), 1u);
  EXPECT_EQ(uptime_hours(0), 0u);
  EXPECT_EQ(uptime_hours(90'000'000), 25u);
}

TEST(SystemInfoRules, CpuAndGpuFallbacks) {
  EXPECT_EQ(cpu_text(false, "Intel"), "Unknown CPU");
  EXPECT_EQ(cpu_text(true, "  AMD Ryzen 7 7800X3D 8-Core Processor   "),
            "AMD Ryzen 7 7800X3D 8-Core Processor");
  EXPECT_EQ(cpu_text(true, ""), "");
  EXPECT_EQ(gpu_text(std::string("NVIDIA GeForce RTX 4070")), "NVIDIA GeForce RTX 4070");
  EXPECT_EQ(gpu_text(std::string()), "Unknown GPU");
  EXPECT_EQ(gpu_text(Error{"powershell start fout: program not found"}), "Unknown GPU");
}

// The real platform underneath: figures must be plausible and carry their rounding.
TEST(SystemInfo, AnswersFromTheRunningMachine) {
  std::vector<std::string> scripts;
  const dedada::ScriptRunner runner = [&](std::string_view script) -> Result<std::string> {
    scripts.emplace_back(script);
    return std::string("Test Adapter");
  };
  const SystemInfo info = get_system_info(runner);
  EXPECT_EQ(scripts, std::vector<std::string>{
                         "(Get-CimInstance Win32_VideoController | Select-Object -First 1).Name"});
  EXPECT_EQ(info.gpu, "Test Adapter");
  EXPECT_TRUE(info.os.starts_with("Windows "));
  EXPECT_GT(info.ram_total, 0.0);
  EXPECT_LE(info.ram_used, info.ram_total);
  EXPECT_EQ(info.ram_total, std::round(info.ram_total * 10) / 10);
  EXPECT_GT(info.processes, 0u);
  EXPECT_EQ(info.cpu, dedada::trim_white_space(info.cpu));
  EXPECT_GE(info.cpu_usage, 0.0f);
  EXPECT_LE(info.cpu_usage, 100.0f);
}

TEST(SystemInfo, OverlappingLiveStatsCallsEachAnswer) {
  LiveStats first;
  LiveStats second;
  std::thread other([&] { second = get_live_stats(); });
  first = get_live_stats();
  other.join();
  EXPECT_GT(first.processes, 0u);
  EXPECT_GT(second.processes, 0u);
  EXPECT_EQ(first.ram_total, second.ram_total);
}

TEST(SystemInfo, LiveStatsFromTheRunningMachine) {
  const LiveStats stats = get_live_stats();
  EXPECT_GT(stats.ram_total, 0.0);
  EXPECT_LE(stats.ram_used, stats.ram_total);
  EXPECT_GT(stats.processes, 0u);
  EXPECT_GE(stats.cpu_usage, 0.0f);
  EXPECT_LE(stats.cpu_usage, 100.0f);
  EXPECT_EQ(stats.cpu_usage, std::round(stats.cpu_usage * 10.0f) / 10.0f);
}

}  // namespace
}  // namespace zyne::maintenance
