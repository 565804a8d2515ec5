#include <cstdint>
#include <string>

#include "winsim/machine/seed.h"
#include "winsim/machine/seed_parts.h"

namespace winsim::detail {

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;

struct SeedFile {
  const char* path;
  std::uint64_t size;
  bool hidden;
};

// Sizes are chosen so that each cleanup folder measures a known number of megabytes:
// user Temp 6.75 MiB (7), Windows\Temp 12.125 MiB (12), Prefetch 4.0625 MiB (4),
// SoftwareDistribution\Download 60 MiB, thumbnail caches 8.0625 MiB, the recycle bin 3 MiB plus
// its small index files, the Delivery Optimization cache 30 MiB.
constexpr SeedFile kFiles[] = {
    {"C:\\Users\\User\\AppData\\Local\\Temp\\~DF8C1A.tmp", 2 * MiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Temp\\wct4A2B.tmp", 1 * MiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Temp\\chrome_installer\\setup.exe", 3 * MiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Temp\\diagnostics.etl", 256 * KiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Temp\\msedge_cache.bin", 512 * KiB, true},
    {"C:\\Windows\\Temp\\MpCmdRun.log", 128 * KiB, false},
    {"C:\\Windows\\Temp\\WindowsUpdate.old.etl", 4 * MiB, false},
    {"C:\\Windows\\Temp\\CBS\\CbsPersist_20261201093012.cab", 8 * MiB, false},
    {"C:\\Windows\\Prefetch\\CHROME.EXE-5F2A3B1C.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\EXPLORER.EXE-D5E9A4B3.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\MSEDGE.EXE-37D25F9A.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\ONEDRIVE.EXE-8C1F2E6D.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\SEARCHHOST.EXE-4B7A9C21.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\STEAM.EXE-1A2B3C4D.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\SVCHOST.EXE-6E5D4C3B.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\TEAMS.EXE-9F8E7D6C.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\NOTEPAD.EXE-2C3D4E5F.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\DISCORD.EXE-7A6B5C4D.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\WINWORD.EXE-3E4F5A6B.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\POWERSHELL.EXE-0B1C2D3E.pf", 256 * KiB, false},
    {"C:\\Windows\\Prefetch\\Layout.ini", 64 * KiB, false},
    {"C:\\Windows\\Prefetch\\ReadyBoot\\Trace1.fx", 1 * MiB, false},
    {"C:\\Windows\\SoftwareDistribution\\Download\\8f1d2c3b4a5e6f708192a3b4c5d6e7f8\\"
     "windows11.0-kb5048667-x64.cab",
     50 * MiB, false},
    {"C:\\Windows\\SoftwareDistribution\\Download\\3a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9\\"
     "windows11.0-kb5048667-x64.psf",
     10 * MiB, false},
    {"C:\\Windows\\SoftwareDistribution\\DataStore\\DataStore.edb", 2 * MiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_32.db", 1 * MiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_96.db", 2 * MiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_256.db", 4 * MiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_1280.db", 1 * MiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\thumbcache_idx.db", 64 * KiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\iconcache_16.db", 512 * KiB,
     false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\Explorer\\ExplorerStartupLog.etl",
     128 * KiB, false},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001\\desktop.ini", 129, true},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001\\$RA1B2C3.docx", 2 * MiB,
     false},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001\\$IA1B2C3.docx", 544, false},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001\\$R9F8E7D.zip", 1 * MiB,
     false},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001\\$I9F8E7D.zip", 544, false},
    {"C:\\Windows\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\"
     "DeliveryOptimization\\Cache\\5d2c0b8a7f6e\\content.dat",
     20 * MiB, false},
    {"C:\\Windows\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\"
     "DeliveryOptimization\\Cache\\9e4f1a3b2c7d\\content.dat",
     10 * MiB, false},
    {"C:\\Users\\User\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe", 4 * MiB, false},
    {"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", 448 * KiB, false},
    {"C:\\Windows\\explorer.exe", 5 * MiB, false},
    {"C:\\Users\\Public\\Desktop\\desktop.ini", 174, true},
};

constexpr const char* kFolders[] = {
    "C:\\Program Files\\WindowsApps",
    "C:\\Program Files (x86)",
    "C:\\ProgramData",
    "C:\\Users\\User\\AppData\\Roaming",
    "C:\\Users\\User\\Desktop",
    "C:\\Users\\User\\Documents",
    "C:\\Users\\User\\Downloads",
    "C:\\Windows\\SoftwareDistribution\\Download\\SharedFileCache",
};

struct SeedAttributes {
  const char* path;
  FileAttributes attributes;
};

const SeedAttributes kAttributes[] = {
    {"C:\\$Recycle.Bin", {true, true, false, false}},
    {"C:\\$Recycle.Bin\\S-1-5-21-3623811015-3361044348-30300820-1001", {false, true, false, false}},
    {"C:\\ProgramData", {true, false, false, false}},
    {"C:\\Users\\User\\AppData", {true, false, false, false}},
    {"C:\\Program Files\\WindowsApps", {false, false, true, false}},
};

}  // namespace

zyne::Result<void> seed_files(FileSystem& files) {
  for (const auto& file : kFiles) {
    if (auto created = files.create_file(file.path, file.size); !created)
      return created;
    if (file.hidden) {
      if (auto set = files.set_attributes(file.path, {true, false, false, false}); !set)
        return set;
    }
  }
  for (const auto* folder : kFolders) {
    if (auto created = files.create_folder(folder); !created)
      return created;
  }
  for (const auto& entry : kAttributes) {
    if (auto set = files.set_attributes(entry.path, entry.attributes); !set)
      return set;
  }
  return {};
}

}  // namespace winsim::detail
