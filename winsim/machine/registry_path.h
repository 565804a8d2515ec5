#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace winsim {

// The two hives the PowerShell registry provider mounts as drives (HKLM:, HKCU:).
enum class Hive { LocalMachine, CurrentUser };

// A key below a hive, as a list of key names. The names keep the case they were written with;
// comparisons are case-insensitive (see Registry).
struct KeyPath {
  Hive hive = Hive::LocalMachine;
  std::vector<std::string> parts;

  bool is_hive_root() const { return parts.empty(); }
  KeyPath parent() const;  // the hive root is its own parent
  KeyPath child(std::string_view name) const;

  std::string drive_form() const;   // HKLM:\SYSTEM\CurrentControlSet
  std::string native_form() const;  // HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet
  std::string ps_path() const;  // Microsoft.PowerShell.Core\Registry::HKEY_LOCAL_MACHINE\SYSTEM\...
  std::string ps_parent_path() const;  // ps_path() of parent()
};

std::string_view hive_native_name(Hive hive);  // HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER
std::string_view hive_drive_name(Hive hive);   // HKLM, HKCU

// The registry path forms that PowerShell accepts: "HKLM:\...", "HKLM:..." and "HKCU:\..."; the
// provider-qualified "Registry::HKEY_LOCAL_MACHINE\..." (also "Registry::HKLM\...") and the full
// PSPath "Microsoft.PowerShell.Core\Registry::...". Drive and hive names are case-insensitive,
// separators may be "\" or "/", empty segments and a trailing separator are ignored. Anything
// else (a relative path, a file path, another hive) is an error naming the path. Wildcards are
// not expanded here: "*" is returned as part of a name.
zyne::Result<KeyPath> parse_ps_registry_path(std::string_view text);

// True when the text names the registry provider at all (so the interpreter can route it).
bool is_ps_registry_path(std::string_view text);

// The forms reg.exe and the `winsim` command take: everything parse_ps_registry_path takes plus
// "HKLM\...", "HKCU\...", "HKEY_LOCAL_MACHINE\..." and "HKEY_CURRENT_USER\..." without a colon.
zyne::Result<KeyPath> parse_any_registry_path(std::string_view text);

}  // namespace winsim
