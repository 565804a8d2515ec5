#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace winsim {

// An installed Store app package. Removal without -AllUsers only unregisters it for the current
// account; it stays on the machine (and in Get-AppxPackage -AllUsers) while another account or
// the provisioned image still has it, which is what lets a removed app be registered again.
struct AppPackage {
  std::string name;              // "Microsoft.GetHelp"
  std::string publisher;         // "CN=Microsoft Corporation, O=Microsoft Corporation, ..."
  std::string version;           // "10.2409.22951.0"
  std::string architecture;      // "X64", "Neutral"
  std::string publisher_id;      // "8wekyb3d8bbwe"
  std::string install_location;  // "C:\Program Files\WindowsApps\<full name>"
  bool current_user = true;      // registered for the simulated user
  bool other_users = false;      // still installed for another account or provisioned

  std::string package_full_name() const;    // name_version_arch__publisherid
  std::string package_family_name() const;  // name_publisherid
};

class Packages {
 public:
  std::vector<AppPackage> installed;

  // Get-AppxPackage (current user) or Get-AppxPackage -AllUsers.
  std::vector<const AppPackage*> list(bool all_users) const;

  // Remove-AppxPackage <full name>: unregisters for the current user; a package no account keeps
  // is gone for good. Error when no package has that full name for the current user.
  zyne::Result<void> remove_for_current_user(std::string_view package_full_name);

  // Add-AppxPackage -Register <InstallLocation>\AppXManifest.xml: registers again for the current
  // user the package installed at that folder (case-insensitive). Error when none is.
  zyne::Result<void> register_manifest(std::string_view manifest_path);
};

}  // namespace winsim
