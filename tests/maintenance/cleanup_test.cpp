#include "maintenance/cleanup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maintenance/cleanup_table.h"

namespace zyne::maintenance {
namespace {

const std::string kTempSize =
    R"([math]::Round((Get-ChildItem -Path "$env:TEMP" -Recurse -Force -ErrorAction SilentlyContinue | Measure-Object -Property Length -Sum).Sum / 1MB))";
const std::string kWindowsTempSize =
    R"([math]::Round((Get-ChildItem -Path "C:\Windows\Temp" -Recurse -Force -ErrorAction SilentlyContinue | Measure-Object -Property Length -Sum).Sum / 1MB))";
const std::string kPrefetchSize =
    R"([math]::Round((Get-ChildItem -Path "C:\Windows\Prefetch" -Recurse -Force -ErrorAction SilentlyContinue | Measure-Object -Property Length -Sum).Sum / 1MB))";
const std::string kUpdateSize =
    R"([math]::Round((Get-ChildItem -Path "C:\Windows\SoftwareDistribution\Download" -Recurse -Force -ErrorAction SilentlyContinue | Measure-Object -Property Length -Sum).Sum / 1MB))";

const std::string kCleanTemp =
    R"(Remove-Item -Path "$env:TEMP\*","C:\Windows\Temp\*" -Recurse -Force -ErrorAction SilentlyContinue)";
const std::string kCleanPrefetch =
    R"(Remove-Item -Path 'C:\Windows\Prefetch\*' -Recurse -Force -ErrorAction SilentlyContinue)";
const std::string kFlushDns = "ipconfig /flushdns | Out-Null";
const std::string kCleanUpdate =
    R"(net stop wuauserv | Out-Null; Remove-Item -Path 'C:\Windows\SoftwareDistribution\Download\*' -Recurse -Force -ErrorAction SilentlyContinue; net start wuauserv | Out-Null)";

// Answers each script from a table (unlisted scripts print nothing) and records the order.
struct FakeRunner {
  std::map<std::string, Result<std::string>> answers;
  std::vector<std::string> scripts;

  dedada::ScriptRunner runner() {
    return [this](std::string_view script) -> Result<std::string> {
      scripts.emplace_back(script);
      const auto answer = answers.find(std::string(script));
      return answer != answers.end() ? answer->second : Result<std::string>(std::string());
    };
  }
};

TEST(CleanupTable, ScriptsAreExact) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"clean_temp", kCleanTemp},
      {"flush_dns", kFlushDns},
      {"clean_prefetch", kCleanPrefetch},
      {"clean_thumbnails",
       R"(Remove-Item -Path "$env:LOCALAPPDATA\Microsoft\Windows\Explorer\thumbcache_*.db" -Force -ErrorAction SilentlyContinue)"},
      {"clean_recycle_bin", "Clear-RecycleBin -Force -ErrorAction SilentlyContinue"},
      {"clean_windows_update", kCleanUpdate},
      {"clean_delivery_opt",
       "Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue"},
  };
  for (const auto& [id, script] : cases) {
    const CleanupAction* action = find_cleanup_action(id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_EQ(action->script, script) << id;
  }
  for (std::string_view miss : {"", "CLEAN_TEMP", "clean_temp ", "clean", "power_ultimate"}) {
    EXPECT_EQ(find_cleanup_action(miss), nullptr) << "'" << miss << "'";
  }
}

TEST(Cleanup, TempMeasuresBothFoldersThenRunsItsScript) {
  FakeRunner fake;
  fake.answers = {{kTempSize, std::string("120")}, {kWindowsTempSize, std::string("+30")}};
  EXPECT_EQ(run_cleanup({"clean_temp"}, fake.runner()).freed_mb, 150u);
  EXPECT_EQ(fake.scripts, (std::vector<std::string>{kTempSize, kWindowsTempSize, kCleanTemp}));
}

TEST(Cleanup, SumsMeasuredActionsAndRunsUnmeasuredOnesForNothing) {
  FakeRunner fake;
  fake.answers = {{kPrefetchSize, std::string("7")}, {kUpdateSize, std::string("1024")}};
  EXPECT_EQ(
      run_cleanup({"flush_dns", "clean_prefetch", "clean_windows_update"}, fake.runner()).freed_mb,
      1031u);
  EXPECT_EQ(fake.scripts, (std::vector<std::string>{kFlushDns, kPrefetchSize, kCleanPrefetch,
                                                    kUpdateSize, kCleanUpdate}));
}

TEST(Cleanup, EmptyListAndUnknownIdsRunNothing) {
  FakeRunner fake;
  EXPECT_EQ(run_cleanup({}, fake.runner()).freed_mb, 0u);
  EXPECT_EQ(
      run_cleanup({"power_ultimate", "CLEAN_TEMP", "clean_temp ", ""}, fake.runner()).freed_mb, 0u);
  EXPECT_TRUE(fake.scripts.empty());
}

TEST(Cleanup, SameIdTwiceIsMeasuredAndRunTwice) {
  FakeRunner fake;
  fake.answers = {{kPrefetchSize, std::string("5")}};
  EXPECT_EQ(run_cleanup({"clean_prefetch", "clean_prefetch"}, fake.runner()).freed_mb, 10u);
  EXPECT_EQ(fake.scripts.size(), 4u);
}

TEST(Cleanup, FailingScriptStillCountsItsMeasurement) {
  FakeRunner fake;
  fake.answers = {{kUpdateSize, std::string("40")},
                  {kCleanUpdate, Error{"Der Dienst wurde nicht gestartet."}}};
  EXPECT_EQ(run_cleanup({"clean_windows_update", "flush_dns"}, fake.runner()).freed_mb, 40u);
  EXPECT_EQ(fake.scripts.back(), kFlushDns);
}

TEST(Cleanup, FailingMeasurementCountsZero) {
  FakeRunner fake;
  fake.answers = {{kPrefetchSize, Error{"powershell start fout: program not found"}}};
  EXPECT_EQ(run_cleanup({"clean_prefetch"}, fake.runner()).freed_mb, 0u);
  EXPECT_EQ(fake.scripts, (std::vector<std::string>{kPrefetchSize, kCleanPrefetch}));
}

TEST(Cleanup, FolderSizeReadsOnlyPlainNumbers) {
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"+12", 12},
      {"12", 12},
      {"", 0},
      {"+", 0},
      {"-1", 0},
      {"1.5", 0},
      {" 12", 0},
      {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", 0},
  };
  for (const auto& [printed, expected] : cases) {
    FakeRunner fake;
    fake.answers = {{kPrefetchSize, printed}};
    EXPECT_EQ(folder_size_mb(R"(C:\Windows\Prefetch)", fake.runner()), expected)
        << "'" << printed << "'";
  }
}

TEST(Cleanup, HugeMeasurementsDoNotWrapTheTotal) {
  FakeRunner fake;
  fake.answers = {{kTempSize, std::string("18446744073709551615")},
                  {kWindowsTempSize, std::string("1")}};
  EXPECT_EQ(run_cleanup({"clean_temp", "clean_temp"}, fake.runner()).freed_mb,
            18446744073709551615u);
}

}  // namespace
}  // namespace zyne::maintenance
