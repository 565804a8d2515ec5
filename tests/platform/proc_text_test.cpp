#include "platform/posix/proc_text.h"

#include <gtest/gtest.h>

namespace zyne::platform::posix {
namespace {

TEST(ParseMeminfo, ReadsTotalAndAvailableInBytes) {
  const auto memory = parse_meminfo(
      "MemTotal:       16777216 kB\nMemFree:          100000 kB\nMemAvailable:    8388608 kB\n"
      "Buffers:           1024 kB\n");
  ASSERT_TRUE(memory.has_value());
  EXPECT_EQ(memory->total_bytes, 17179869184u);
  EXPECT_EQ(memory->available_bytes, 8589934592u);
}

TEST(ParseMeminfo, FallsBackToFreeWithoutAvailableAndFailsWithoutTotal) {
  const auto old_kernel = parse_meminfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n");
  ASSERT_TRUE(old_kernel.has_value());
  EXPECT_EQ(old_kernel->available_bytes, 1024u * 1024);
  EXPECT_FALSE(parse_meminfo("MemFree: 1024 kB\n").has_value());
  EXPECT_FALSE(parse_meminfo("MemTotal: lots kB\n").has_value());
  EXPECT_FALSE(parse_meminfo("").has_value());
}

TEST(ParseProcStat, SumsTheTimesAndCountsIowaitAsIdle) {
  const auto times = parse_proc_stat("cpu  10 2 3 100 5 1 1 0 7 0\ncpu0 1 1 1 1 1 1 1 1 0 0\n");
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(times->idle, 105u);
  EXPECT_EQ(times->total, 122u);  // guest (7) is part of user already
  EXPECT_FALSE(parse_proc_stat("cpu0 1 2 3 4\n").has_value());
  EXPECT_FALSE(parse_proc_stat("cpu  1 2\n").has_value());
}

TEST(IdlePercentBetween, IsTheIdleShareOfTheTicksInBetween) {
  EXPECT_DOUBLE_EQ(*idle_percent_between({100, 200}, {175, 300}), 75.0);
  EXPECT_DOUBLE_EQ(*idle_percent_between({100, 200}, {100, 300}), 0.0);
  EXPECT_FALSE(idle_percent_between({100, 200}, {100, 200}).has_value());
}

TEST(IsProcessEntry, AcceptsOnlyDigits) {
  EXPECT_TRUE(is_process_entry("1"));
  EXPECT_TRUE(is_process_entry("40213"));
  EXPECT_FALSE(is_process_entry("self"));
  EXPECT_FALSE(is_process_entry("12a"));
  EXPECT_FALSE(is_process_entry(""));
}

}  // namespace
}  // namespace zyne::platform::posix
