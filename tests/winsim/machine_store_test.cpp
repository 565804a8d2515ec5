#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "machine_test_support.h"
#include "winsim/machine/store.h"
#include "winsim/registry_view/registry_view.h"

namespace winsim {
namespace {

namespace fs = std::filesystem;

bool bump_flush_counter(const fs::path& root) {
  auto transaction = Transaction::open(root);
  if (!transaction)
    return false;
  ++transaction.value().machine().network.dns_cache_flushes;
  return transaction.value().commit().ok();
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Store, ConcurrentWritersLoseNothingAndReadersSeeWholeStores) {
  test::TempDir dir;
  ASSERT_TRUE(init_machine(dir.path()).ok());
  constexpr int kProcesses = 3;
  constexpr int kThreads = 3;
  constexpr int kRounds = 15;

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kRounds; ++i)
        ok = bump_flush_counter(dir.path()) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  std::atomic<bool> writing{true};
  std::atomic<int> failed_reads{0};
  std::thread reader([&] {
    while (writing) {
      if (!load_machine_unlocked(dir.path()).ok())
        ++failed_reads;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failed_writes{0};
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (!bump_flush_counter(dir.path()))
          ++failed_writes;
      }
    });
  }
  for (auto& writer : writers)
    writer.join();
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  writing = false;
  reader.join();
  EXPECT_EQ(failed_writes, 0);
  EXPECT_EQ(failed_reads, 0);
  auto machine = load_machine(dir.path(), false);
  ASSERT_TRUE(machine.ok());
  EXPECT_EQ(machine.value()->network.dns_cache_flushes,
            static_cast<std::uint64_t>((kProcesses + kThreads) * kRounds));
}

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

TEST(Store, CommitReplacesTheFileWholeAndOnlyWhenSomethingChanged) {
  test::TempDir dir;
  ASSERT_TRUE(init_machine(dir.path()).ok());
  const fs::path store = store_file(dir.path());
  const ino_t seeded = inode_of(store);
  {
    auto unchanged = Transaction::open(dir.path());
    ASSERT_TRUE(unchanged.ok());
    ASSERT_TRUE(unchanged.value().commit().ok());
  }
  EXPECT_EQ(inode_of(store), seeded);
  {
    auto dropped = Transaction::open(dir.path());
    ASSERT_TRUE(dropped.ok());
    dropped.value().machine().session.elevated = false;
  }
  EXPECT_TRUE(load_machine(dir.path()).value()->session.elevated);
  {
    auto changed = Transaction::open(dir.path());
    ASSERT_TRUE(changed.ok());
    changed.value().machine().session.elevated = false;
    ASSERT_TRUE(changed.value().commit().ok());
  }
  EXPECT_NE(inode_of(store), seeded);
  EXPECT_FALSE(fs::exists(store.string() + ".tmp"));
  EXPECT_FALSE(load_machine(dir.path()).value()->session.elevated);
}

TEST(Store, DamagedStoreIsReportedByNameAndLeftAsItIs) {
  const char* damaged[] = {"{ \"format\": 1, \"registry\": ", "", "{\"format\": 1}", "[1, 2, 3]"};
  for (const char* text : damaged) {
    test::TempDir dir;
    ASSERT_TRUE(init_machine(dir.path()).ok());
    const fs::path store = store_file(dir.path());
    std::ofstream(store, std::ios::trunc) << text;

    auto opened = Transaction::open(dir.path());
    ASSERT_FALSE(opened.ok()) << text;
    EXPECT_NE(opened.error().find(store.string()), std::string::npos) << opened.error();
    EXPECT_FALSE(load_machine(dir.path()).ok());
    EXPECT_FALSE(init_machine(dir.path()).value());
    EXPECT_EQ(test::run_winsim(dir.path(), {"init"}).exit_code, 1);
    const auto cli = test::run_winsim(dir.path(), {"reg", "get", "HKLM\\SOFTWARE", "x"});
    EXPECT_EQ(cli.exit_code, 1);
    EXPECT_NE(cli.err.find(store.string()), std::string::npos) << cli.err;
    EXPECT_EQ(read_all(store), text);

    ASSERT_TRUE(reset_machine(dir.path()).ok());
    EXPECT_TRUE(load_machine(dir.path()).ok());
  }
}

TEST(Store, ResetBringsBackTheSeedAndTheDrive) {
  test::TempDir dir;
  {
    auto transaction = Transaction::open(dir.path());
    ASSERT_TRUE(transaction.ok());
    Machine& machine = transaction.value().machine();
    machine.registry.delete_key(parse_ps_registry_path("HKCU:\\Control Panel").value(), true);
    ASSERT_TRUE(machine.files.remove("C:\\Windows", true).ok());
    ASSERT_TRUE(transaction.value().commit().ok());
  }
  ASSERT_TRUE(reset_machine(dir.path()).ok());
  auto machine = load_machine(dir.path());
  ASSERT_TRUE(machine.ok());
  EXPECT_TRUE(machine.value()->registry.key_exists(
      parse_ps_registry_path("HKCU:\\Control Panel\\Mouse").value()));
  EXPECT_TRUE(machine.value()->files.exists("C:\\Windows\\Prefetch\\Layout.ini"));
}

TEST(Store, WhateverScriptsWriteStaysLoadable) {
  test::TempDir dir;
  const KeyPath key = parse_ps_registry_path("HKCU:\\Software\\Test").value();
  {
    auto transaction = Transaction::open(dir.path());
    ASSERT_TRUE(transaction.ok());
    Registry& registry = transaction.value().machine().registry;
    registry.create_key(key);
    registry.set_value(key, RegistryValue::sz("bad \xff bytes", "caf\xe9"));
    RegistryValue wide = RegistryValue::dword("wide", 0);
    wide.number = 0x1'0000'0005ULL;
    registry.set_value(key, wide);
    ASSERT_TRUE(transaction.value().commit().ok());
  }
  auto machine = load_machine(dir.path(), false);
  ASSERT_TRUE(machine.ok()) << machine.error();
  EXPECT_EQ(machine.value()->registry.get_value(key, "bad \xef\xbf\xbd bytes")->text,
            "caf\xef\xbf\xbd");
  EXPECT_EQ(machine.value()->registry.get_value(key, "wide")->number, 5u);
}

TEST(Store, AForeignDriveFolderIsNeverDeleted) {
  test::TempDir dir;
  const fs::path foreign = dir.path() / "drive" / "photos.jpg";
  fs::create_directories(foreign.parent_path());
  std::ofstream(foreign) << "precious";
  for (auto attempt : {init_machine(dir.path()).ok(), reset_machine(dir.path()).ok(),
                       Transaction::open(dir.path()).ok()}) {
    EXPECT_FALSE(attempt);
  }
  EXPECT_EQ(read_all(foreign), "precious");
}

TEST(RegistryView, AnswersFromTheSimulatedPcAndNeverCreatesOne) {
  test::TempDir dir;
  const fs::path root = dir.path() / "pc";
  ::setenv("WINSIM_ROOT", root.c_str(), 1);
  const char* key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  EXPECT_FALSE(read_simulated_registry_string("HKEY_LOCAL_MACHINE", key, "CurrentBuildNumber"));
  EXPECT_FALSE(fs::exists(root));
  ASSERT_TRUE(init_machine(root).ok());
  EXPECT_EQ(read_simulated_registry_string("HKEY_LOCAL_MACHINE", key, "CurrentBuildNumber"),
            "26200");
  EXPECT_EQ(read_simulated_registry_dword("HKLM", key, "currentmajorversionnumber"), 10u);
  EXPECT_FALSE(read_simulated_registry_dword("HKEY_LOCAL_MACHINE", key, "CurrentBuildNumber"));
  EXPECT_FALSE(read_simulated_registry_string("HKEY_LOCAL_MACHINE", key, "NoSuchValue"));
  EXPECT_FALSE(read_simulated_registry_string("HKEY_USERS", key, "CurrentBuildNumber"));
  ::unsetenv("WINSIM_ROOT");
}

}  // namespace
}  // namespace winsim
