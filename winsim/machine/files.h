#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace winsim {

struct FileAttributes {
  bool hidden = false;
  bool system = false;
  bool read_only = false;
  bool in_use = false;  // held open by a simulated process: deletion fails, as for a file in use

  bool operator==(const FileAttributes&) const = default;
};

struct FileEntry {
  std::string path;  // full Windows path, stored case: C:\Windows\Temp\setup.log
  std::string name;
  bool directory = false;
  std::uint64_t size = 0;  // bytes; 0 for folders
  FileAttributes attributes;
};

// The prefix of the error for a path that would leave the machine's folder.
inline constexpr std::string_view kPathOutsideMachine =
    "Access denied: the path leaves the simulated machine: ";

// The simulated C: drive. Files are real files under <root>/drive/C (sizes real, contents zeros,
// sparse), so their sizes can be measured and they can really be deleted; attributes Windows keeps
// beside a file (hidden, system) are kept in the store.
//
// Paths are absolute Windows paths: "C:\Users\User\AppData\Local\Temp\x.tmp", "c:/windows/temp",
// "C:" (the root), and the PowerShell provider forms "FileSystem::C:\..." and
// "Microsoft.PowerShell.Core\FileSystem::C:\...". Names match case-insensitively like NTFS and keep
// their stored case. "." and ".." are resolved by name; a path that climbs above C:\, that passes
// through a symbolic link, or that is not a C: path (a host path such as /etc, a UNC path, a
// relative path) is refused. Other drive letters answer PowerShell's "Cannot find drive" text.
// Errors on missing paths use PowerShell's text: "Cannot find path '<path>' because it does not
// exist."
//
// Not thread-safe; used inside one Transaction, which holds the machine lock.
class FileSystem {
 public:
  // Attributes by lower-case canonical Windows path; only non-default ones are kept.
  std::map<std::string, FileAttributes> attributes;

  // Set by the store when it opens a machine: <root>/drive. Not saved.
  void set_host_root(std::filesystem::path drive_root) { host_root_ = std::move(drive_root); }
  const std::filesystem::path& host_root() const { return host_root_; }

  // "C:\Windows\Temp" with the stored case of every existing part; missing tail parts keep the
  // case given.
  zyne::Result<std::string> canonical(std::string_view windows_path) const;
  zyne::Result<std::filesystem::path> host_path(std::string_view windows_path) const;

  bool exists(std::string_view windows_path) const;
  zyne::Result<FileEntry> stat(std::string_view windows_path) const;

  // The entries of a folder (every entry, hidden ones included: -Force filtering is the caller's),
  // folders before their contents when recursive; a file lists as itself. Symbolic links found
  // inside are never followed.
  zyne::Result<std::vector<FileEntry>> list(std::string_view windows_path, bool recursive) const;

  // The existing paths a PowerShell wildcard path names (wildcards allowed in every part), in
  // stored case and sorted by name like Get-ChildItem. A path without wildcards answers itself
  // when it exists. No match answers an empty list, not an error.
  zyne::Result<std::vector<std::string>> resolve(std::string_view windows_pattern) const;

  // Remove-Item of one path. A folder with contents needs `recursive`. Items marked in_use are
  // left with an error naming the first of them; everything else is still deleted.
  zyne::Result<void> remove(std::string_view windows_path, bool recursive);

  zyne::Result<void> create_folder(std::string_view windows_path);  // with parents
  // A file of `size` bytes of zeros (sparse), with parents; replaces an existing file.
  zyne::Result<void> create_file(std::string_view windows_path, std::uint64_t size);
  zyne::Result<void> set_attributes(std::string_view windows_path, FileAttributes attributes);

  // Clear-RecycleBin for C: empties every per-user folder under C:\$Recycle.Bin, keeping the
  // folders themselves. Answers the bytes deleted.
  zyne::Result<std::uint64_t> clear_recycle_bin();
  // Delete-DeliveryOptimizationCache: empties the Delivery Optimization cache folder.
  zyne::Result<std::uint64_t> clear_delivery_optimization_cache();

 private:
  std::filesystem::path host_root_;
};

// Where the machine keeps them; the seed fills them.
inline constexpr std::string_view kRecycleBinFolder = "C:\\$Recycle.Bin";
inline constexpr std::string_view kDeliveryOptimizationCache =
    "C:"
    "\\Windows\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\DeliveryOptimi"
    "zation\\Cache";

}  // namespace winsim
