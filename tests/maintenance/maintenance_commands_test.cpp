#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "maintenance/cleanup.h"
#include "maintenance/restore_point.h"
#include "maintenance/system_info.h"
#include "runner/scoped_env.h"

namespace zyne::maintenance {
namespace {

// The commands as the bridge calls them, with the real runner and no PowerShell to be found.
TEST(MaintenanceCommands, WithoutPowerShellEachCommandStillAnswers) {
  {
  CleanupResult cleaned;
  Result<void> restore_point;
  SystemInfo info;
  {
    // On Windows the runner never searches PATH; the test prefix there has no PowerShell at all.
    zyne::testing::ScopedEnv path("PATH", "/nonexistent-zyne-folder");
    cleaned = run_cleanup({"clean_temp", "flush_dns", "clean_windows_update"});
    restore_point = create_restore_point();
    info = get_system_info();
  }
  EXPECT_EQ(cleaned.freed_mb, 0u);
  ASSERT_FALSE(restore_point.ok());
  EXPECT_EQ(restore_point.error(), "powershell start fout: program not found");
  EXPECT_EQ(info.gpu, "Unknown GPU");
}

}  // namespace
}  // namespace zyne::maintenance
