#include "fleet/simulated_pc.h"

#include <unistd.h>

#include <fstream>

#include "platform/platform.h"

namespace zyne::fleet {
namespace {

std::filesystem::path fresh_root() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("zyne-fleet-" + std::to_string(getpid()) + "-" + test->name());
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "config");
  return root;
}

}  // namespace

SimulatedPc::SimulatedPc()
    : root_(fresh_root()),
      path_("PATH", testing::path_with(ZYNE_BIN_DIR)),
      machine_("WINSIM_ROOT", (root_ / "pc").string()),
      roaming_("XDG_CONFIG_HOME", (root_ / "config").string()),
      journal_("XDG_STATE_HOME", (root_ / "state").string()) {}

SimulatedPc::~SimulatedPc() {
  std::filesystem::remove_all(root_);
}

std::filesystem::path SimulatedPc::write_file(const std::string& name,
                                              const std::string& text) const {
  const std::filesystem::path file = root_ / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string SimulatedPc::powershell(const std::string& script) {
  const Result<platform::ChildOutput> child = platform::run_child(
      "powershell",
      {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", script});
  EXPECT_TRUE(child.ok() && child.value().exit_code == 0)
      << (child.ok() ? child.value().err : child.error());
  return child.ok() ? child.value().out : "";
}

std::string SimulatedPc::winsim(const std::vector<std::string>& args) {
  const Result<platform::ChildOutput> child = platform::run_child("winsim", args);
  EXPECT_TRUE(child.ok());
  return child.ok() ? child.value().out : "";
}

}  // namespace zyne::fleet
