#pragma once

#include <optional>
#include <string>

#include "commands.h"

namespace winsim::pwsh {

// The item cmdlets act on one path at a time through the provider the path names: the
// registry (HKLM:\, HKCU:\, Registry::...) or the file system of the simulated C: drive.
namespace registry_provider {
Flow<bool> test_path(CommandCall& call, const std::string& path);
Flow<void> new_item(CommandCall& call, const std::string& path);
Flow<void> remove_item(CommandCall& call, const std::string& path);
Flow<void> get_child_items(CommandCall& call, const std::string& path);
Flow<void> set_item_property(CommandCall& call, const std::string& path);
Flow<void> remove_item_property(CommandCall& call, const std::string& path);
Flow<void> get_item_property(CommandCall& call, const std::string& path);
Flow<void> get_item(CommandCall& call, const std::string& path);
// The methods of a key object (Microsoft.Win32.RegistryKey) that Get-Item and Get-ChildItem
// emit: GetValueNames, GetSubKeyNames, GetValueKind, GetValue. They read the registry as it is
// now, as the open key of .NET does; nullopt for a method the object does not have.
std::optional<Flow<Value>> key_method(Interpreter& interpreter, const Object& key,
                                      const std::string& name, const Values& arguments,
                                      const Position& at);
}  // namespace registry_provider

namespace filesystem_provider {
Flow<bool> test_path(CommandCall& call, const std::string& path);
Flow<void> new_item(CommandCall& call, const std::string& path);
Flow<void> remove_item(CommandCall& call, const std::string& path);
Flow<void> get_child_items(CommandCall& call, const std::string& path);
}  // namespace filesystem_provider

// The prompt Remove-Item would show for a container with children; -NonInteractive refuses it.
Flow<void> refuse_prompt(CommandCall& call, const std::string& path);

}  // namespace winsim::pwsh
