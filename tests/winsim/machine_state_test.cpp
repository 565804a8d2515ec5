#include <gtest/gtest.h>

#include "machine_test_support.h"
#include "winsim/machine/store.h"

namespace winsim {
namespace {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Transaction::open(dir_.path());
    ASSERT_TRUE(opened.ok()) << opened.error();
    transaction_.emplace(std::move(opened).value());
  }
  Machine& m() { return transaction_->machine(); }

  test::TempDir dir_;
  std::optional<Transaction> transaction_;
};

TEST_F(StateTest, UltimatePerformanceIsCopiedFromItsHiddenTemplate) {
  Power& power = m().power;
  EXPECT_FALSE(power.set_active(kUltimatePerformanceTemplate).ok());
  auto copy = power.duplicate_scheme(kUltimatePerformanceTemplate);
  ASSERT_TRUE(copy.ok());
  EXPECT_NE(copy.value(), kUltimatePerformanceTemplate);
  ASSERT_EQ(power.listed().size(), 4u);
  EXPECT_EQ(power.listed().back()->name, "Ultimate Performance");
  ASSERT_TRUE(power.set_active(copy.value()).ok());
  EXPECT_EQ(power.active, copy.value());
  auto second = power.duplicate_scheme(kUltimatePerformanceTemplate);
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.value(), copy.value());
  EXPECT_EQ(power.listed().size(), 5u);
  ASSERT_TRUE(power.set_active("381B4222-F694-41F0-9685-FF5BB260DF2E").ok());
  EXPECT_EQ(power.active, kBalancedScheme);
  EXPECT_FALSE(power.set_active("not-a-guid").ok());
}

TEST_F(StateTest, ValueIndexesChangePerSchemeAndSource) {
  Power& power = m().power;
  ASSERT_TRUE(
      power.set_value_index("scheme_current", "sub_processor", "CPMINCORES", PowerSource::Ac, 100)
          .ok());
  ASSERT_TRUE(
      power.set_value_index("SCHEME_CURRENT", "SUB_PROCESSOR", "cpmincores", PowerSource::Dc, 100)
          .ok());
  ASSERT_TRUE(
      power.set_value_index("scheme_current", "sub_processor", "CPMINCORES", PowerSource::Ac, 10)
          .ok());
  EXPECT_EQ(power.value_index(kBalancedScheme, "sub_processor", "CPMINCORES", PowerSource::Ac),
            10u);
  EXPECT_EQ(power.value_index(kBalancedScheme, "sub_processor", "CPMINCORES", PowerSource::Dc),
            100u);
  EXPECT_EQ(
      power.value_index(kHighPerformanceScheme, "sub_processor", "CPMINCORES", PowerSource::Dc),
      100u);
  EXPECT_EQ(power.value_index(kPowerSaverScheme, "sub_processor", "CPMINCORES", PowerSource::Dc),
            10u);
  EXPECT_FALSE(
      power.set_value_index("scheme_current", "sub_nothing", "CPMINCORES", PowerSource::Ac, 1)
          .ok());
  EXPECT_FALSE(
      power.set_value_index("scheme_current", "sub_usb", "NOSUCH", PowerSource::Ac, 1).ok());
}

TEST_F(StateTest, ServicesFollowServiceControlRules) {
  struct Step {
    ServiceStatus got;
    ServiceStatus expected;
  };
  const Step steps[] = {
      {set_service_start_type(m(), "diagtrack", StartType::Disabled), ServiceStatus::Ok},
      {stop_service(m(), "DiagTrack"), ServiceStatus::Ok},
      {stop_service(m(), "DiagTrack"), ServiceStatus::NotActive},
      {start_service(m(), "DiagTrack"), ServiceStatus::Disabled},
      {set_service_start_type(m(), "DiagTrack", StartType::Automatic), ServiceStatus::Ok},
      {start_service(m(), "DiagTrack"), ServiceStatus::Ok},
      {start_service(m(), "DiagTrack"), ServiceStatus::AlreadyRunning},
      {start_service(m(), "NoSuchService"), ServiceStatus::NoSuchService},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(steps[i].got, steps[i].expected) << i;
  EXPECT_EQ(win32_error_code(ServiceStatus::Disabled), 1058);
  // The start type is the registry's Start value, so both views agree.
  set_service_start_type(m(), "SysMain", StartType::Disabled);
  const KeyPath key =
      parse_ps_registry_path("HKLM:\\SYSTEM\\CurrentControlSet\\Services\\SysMain").value();
  EXPECT_EQ(m().registry.get_value(key, "Start")->number, 4u);
  EXPECT_EQ(parse_sc_start_type("demand"), StartType::Manual);
  EXPECT_EQ(parse_sc_start_type("auto"), StartType::Automatic);
  EXPECT_FALSE(parse_sc_start_type("sometimes"));
}

TEST_F(StateTest, NetshSettingsAreCheckedAndAdaptersFoundByName) {
  Network& network = m().network;
  EXPECT_TRUE(network.set_tcp_global("autotuninglevel", "disabled").ok());
  EXPECT_TRUE(network.set_tcp_global("RSS", "Disabled").ok());
  EXPECT_EQ(network.tcp_global("rss"), "disabled");
  EXPECT_TRUE(network.set_tcp_global("rss", "default").ok());
  EXPECT_EQ(network.tcp_global("rss"), "enabled");
  EXPECT_FALSE(network.set_tcp_global("autotuninglevel", "fast").ok());
  EXPECT_FALSE(network.set_tcp_global("warp", "enabled").ok());
  EXPECT_EQ(network.tcp_global("autotuninglevel"), "disabled");
  EXPECT_TRUE(network.set_teredo_state("DISABLED").ok());
  EXPECT_EQ(network.teredo_state, "disabled");
  EXPECT_FALSE(network.set_teredo_state("off").ok());
  NetAdapter* ethernet = network.find_adapter("ethernet");
  ASSERT_NE(ethernet, nullptr);
  ethernet->static_dns = {"1.1.1.1", "1.0.0.1"};
  EXPECT_FALSE(ethernet->dns_automatic());
  EXPECT_EQ(ethernet->dns_servers().front(), "1.1.1.1");
}

TEST_F(StateTest, RemovedPackagesCanBeRegisteredAgainWhileAnAccountKeepsThem) {
  Packages& packages = m().packages;
  const AppPackage* help = nullptr;
  for (const auto* p : packages.list(false)) {
    if (p->name == "Microsoft.GetHelp")
      help = p;
  }
  ASSERT_NE(help, nullptr);
  const std::string full_name = help->package_full_name();
  const std::string manifest = help->install_location + "\\AppXManifest.xml";
  EXPECT_EQ(full_name, "Microsoft.GetHelp_10.2409.22951.0_x64__8wekyb3d8bbwe");
  const auto before = packages.list(false).size();
  ASSERT_TRUE(packages.remove_for_current_user(full_name).ok());
  EXPECT_EQ(packages.list(false).size(), before - 1);
  EXPECT_EQ(packages.list(true).size(), before);
  EXPECT_FALSE(packages.remove_for_current_user(full_name).ok());
  ASSERT_TRUE(packages.register_manifest(manifest).ok());
  EXPECT_EQ(packages.list(false).size(), before);
  EXPECT_FALSE(packages.register_manifest("C:\\Nowhere\\AppXManifest.xml").ok());
}

TEST_F(StateTest, RestorePointsNeedSystemRestoreOnForC) {
  Restore& restore = m().restore;
  EXPECT_FALSE(restore.create_point("ZYNE Zazevi", "MODIFY_SETTINGS", 1000).ok());
  ASSERT_TRUE(restore.enable("C:\\").ok());
  EXPECT_TRUE(restore.protection_enabled("c:"));
  EXPECT_FALSE(restore.enable("D:\\").ok());
  EXPECT_FALSE(restore.create_point("x", "SOMETHING", 1000).ok());
  auto point = restore.create_point("ZYNE Zazevi", "MODIFY_SETTINGS", 1000);
  ASSERT_TRUE(point.ok());
  EXPECT_EQ(point.value().sequence, 1u);
  EXPECT_EQ(restore.minutes_since_last_point(1000 + 30 * 60), 30);
  EXPECT_EQ(restore.create_point("ZYNE Zazevi", "MODIFY_SETTINGS", 2000).value().sequence, 2u);
}

TEST_F(StateTest, StoppedExplorerComesBackAndEnvironmentExpands) {
  Processes& processes = m().processes;
  const auto old_pid = processes.find("explorer").front().pid;
  EXPECT_EQ(processes.stop_by_name("Explorer"), 1u);
  ASSERT_EQ(processes.find("explorer").size(), 1u);
  EXPECT_NE(processes.find("explorer").front().pid, old_pid);
  EXPECT_EQ(processes.explorer_restarts, 1u);
  EXPECT_EQ(processes.stop_by_name("nosuchprocess"), 0u);
  EXPECT_EQ(m().environment.expand("%LOCALAPPDATA%\\Microsoft\\OneDrive\\OneDrive.exe %nope%"),
            "C:\\Users\\User\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe %nope%");
}

}  // namespace
}  // namespace winsim
