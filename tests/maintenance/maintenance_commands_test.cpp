#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "maintenance/cleanup.h"
#include "maintenance/restore_point.h"
#include "maintenance/system_info.h"

namespace zyne::maintenance {
namespace {

// The commands as the bridge calls them, with the real runner and no PowerShell to be found.
TEST(MaintenanceCommands, WithoutPowerShellEachCommandStillAnswers) {
  const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ASSERT_EQ(setenv("PATH", "/nonexistent-zyne-folder", 1), 0);
  const CleanupResult cleaned = run_cleanup({"clean_temp", "flush_dns", "clean_windows_update"});
  const Result<void> restore_point = create_restore_point();
  const SystemInfo info = get_system_info();
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(cleaned.freed_mb, 0u);
  ASSERT_FALSE(restore_point.ok());
  EXPECT_EQ(restore_point.error(), "powershell start fout: program not found");
  EXPECT_EQ(info.gpu, "Unknown GPU");
}

}  // namespace
}  // namespace zyne::maintenance
