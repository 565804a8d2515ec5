#include <gtest/gtest.h>

#include <fstream>

#include "machine_test_support.h"
#include "winsim/machine/store.h"

namespace winsim {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Transaction::open(dir_.path() / "pc");
    ASSERT_TRUE(opened.ok()) << opened.error();
    transaction_.emplace(std::move(opened).value());
  }
  FileSystem& files() { return transaction_->machine().files; }

  test::TempDir dir_;
  std::optional<Transaction> transaction_;
};

TEST_F(FilesTest, PathsThatLeaveTheDriveAreRefused) {
  const char* refused[] = {
      "C:\\..\\..\\machine.json",
      "C:\\Windows\\..\\..\\etc",
      "/etc/passwd",
      "\\\\server\\share\\file",
      "\\\\?\\C:\\Windows",
      "Windows\\Temp",
      "C:Windows",
      "",
  };
  for (const char* path : refused) {
    auto canonical = files().canonical(path);
    ASSERT_FALSE(canonical.ok()) << path;
    EXPECT_EQ(canonical.error().rfind(kPathOutsideMachine, 0), 0u) << canonical.error();
    EXPECT_FALSE(files().remove(path, true).ok()) << path;
    EXPECT_FALSE(files().create_file(std::string(path) + "\\x", 1).ok()) << path;
  }
  EXPECT_TRUE(fs::exists(dir_.path() / "pc" / "machine.json"));
  auto other_drive = files().stat("D:\\data");
  ASSERT_FALSE(other_drive.ok());
  EXPECT_EQ(other_drive.error(), "Cannot find drive. A drive with the name 'D' does not exist.");
}

TEST_F(FilesTest, LinksLeadingOutAreNeverFollowed) {
  const fs::path outside = dir_.path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "keep me";
  const fs::path temp_host = files().host_path("C:\\Windows\\Temp").value();
  fs::create_directory_symlink(outside, temp_host / "evil");

  for (const char* path : {"C:\\Windows\\Temp\\evil\\secret.txt", "C:\\Windows\\Temp\\evil\\*",
                           "C:\\Windows\\Temp\\EVIL\\..\\evil\\secret.txt"}) {
    EXPECT_FALSE(files().stat(path).ok()) << path;
    EXPECT_FALSE(files().resolve(path).ok()) << path;
    EXPECT_FALSE(files().remove(path, true).ok()) << path;
  }
  // The link itself is an item of the folder: listed without size, deleted as a link.
  auto listed = files().list("C:\\Windows\\Temp", true);
  ASSERT_TRUE(listed.ok());
  for (const auto& entry : listed.value())
    EXPECT_EQ(entry.path.find("secret"), std::string::npos);
  auto matches = files().resolve("C:\\Windows\\Temp\\*");
  ASSERT_TRUE(matches.ok());
  for (const auto& match : matches.value())
    EXPECT_TRUE(files().remove(match, true).ok()) << match;
  EXPECT_TRUE(fs::exists(outside / "secret.txt"));
  EXPECT_TRUE(files().list("C:\\Windows\\Temp", true).value().empty());
}

TEST_F(FilesTest, NamesMatchWithoutCaseLikeNtfs) {
  auto canonical = files().canonical("c:/WINDOWS/temp/mpcmdrun.LOG");
  ASSERT_TRUE(canonical.ok());
  EXPECT_EQ(canonical.value(), "C:\\Windows\\Temp\\MpCmdRun.log");
  EXPECT_EQ(files().canonical("FileSystem::C:\\Windows\\TEMP\\New.txt").value(),
            "C:\\Windows\\Temp\\New.txt");
  EXPECT_EQ(files().stat("C:\\WINDOWS\\TEMP\\MPCMDRUN.LOG").value().size, 131072u);
  auto missing = files().stat("C:\\Windows\\Nowhere");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Cannot find path 'C:\\Windows\\Nowhere' because it does not exist.");
}

TEST_F(FilesTest, WildcardsResolveAndRemoveLikeTheCleanupScripts) {
  const std::string explorer = "C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer";
  auto matches = files().resolve(explorer + "\\THUMBCACHE_*.db");
  ASSERT_TRUE(matches.ok());
  ASSERT_EQ(matches.value().size(), 5u);
  for (const auto& match : matches.value())
    ASSERT_TRUE(files().remove(match, false).ok());
  auto rest = files().list(explorer, false).value();
  ASSERT_EQ(rest.size(), 2u);  // iconcache_16.db and ExplorerStartupLog.etl stay
  EXPECT_TRUE(files().resolve("C:\\Nowhere\\*").value().empty());
  EXPECT_EQ(files().resolve("C:\\Windows\\*\\Download").value(),
            std::vector<std::string>{"C:\\Windows\\SoftwareDistribution\\Download"});
}

TEST_F(FilesTest, RemovalNeedsRecurseForContentsAndSparesFilesInUse) {
  auto refused = files().remove("C:\\Windows\\Temp\\CBS", false);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("Recurse"), std::string::npos);

  ASSERT_TRUE(
      files().set_attributes("C:\\Windows\\Temp\\MpCmdRun.log", {false, false, false, true}).ok());
  const auto matches = files().resolve("C:\\Windows\\Temp\\*").value();
  for (const auto& match : matches) {
    (void)files().remove(match, true);
  }
  auto left = files().list("C:\\Windows\\Temp", true).value();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front().name, "MpCmdRun.log");
  EXPECT_FALSE(files().remove("C:\\Windows\\Temp\\MpCmdRun.log", false).ok());
  EXPECT_FALSE(files().remove("C:\\", true).ok());
}

TEST_F(FilesTest, RecycleBinAndDeliveryOptimizationEmptyTheirFolders) {
  auto freed = files().clear_recycle_bin();
  ASSERT_TRUE(freed.ok()) << freed.error();
  EXPECT_EQ(freed.value(), 3u * 1024 * 1024 + 2 * 544);
  auto left = files().list(kRecycleBinFolder, true).value();
  ASSERT_EQ(left.size(), 2u);  // the user's folder and its desktop.ini
  EXPECT_EQ(left.back().name, "desktop.ini");

  auto cache = files().clear_delivery_optimization_cache();
  ASSERT_TRUE(cache.ok());
  EXPECT_EQ(cache.value(), 30u * 1024 * 1024);
  EXPECT_TRUE(files().exists(kDeliveryOptimizationCache));
  EXPECT_TRUE(files().list(kDeliveryOptimizationCache, true).value().empty());
}

TEST_F(FilesTest, CreatedFilesHaveTheirSizeAndAttributesGoWithThem) {
  ASSERT_TRUE(
      files().create_file("C:\\Users\\User\\AppData\\Local\\Temp\\new\\big.bin", 5 << 20).ok());
  ASSERT_TRUE(
      files()
          .set_attributes("C:\\Users\\User\\AppData\\Local\\Temp\\new", {true, false, false, false})
          .ok());
  EXPECT_EQ(files().stat("C:\\Users\\User\\AppData\\Local\\Temp\\NEW\\BIG.BIN").value().size,
            5u << 20);
  EXPECT_TRUE(files().stat("C:\\Users\\User\\AppData\\Local\\Temp\\new").value().attributes.hidden);
  ASSERT_TRUE(files().remove("C:\\Users\\User\\AppData\\Local\\Temp\\new", true).ok());
  EXPECT_EQ(files().attributes.count("c:\\users\\user\\appdata\\local\\temp\\new"), 0u);
}

}  // namespace
}  // namespace winsim
