#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zyne::maintenance {

// One cleanup action: the folders whose size it reports, measured before it runs, and its script.
struct CleanupAction {
  std::string_view id;
  std::span<const std::string_view> measured_folders;
  std::string_view script;
};

// The action whose id equals `id` byte for byte (case-sensitive), or nullptr.
const CleanupAction* find_cleanup_action(std::string_view id);

// The actions of `ids` in their order; an id the table does not know is passed over.
std::vector<const CleanupAction*> known_cleanup_actions(const std::vector<std::string>& ids);

// The script that prints the size of everything below `folder` in whole megabytes. The folder
// goes in as it is: PowerShell expands $env:TEMP inside the double quotes.
std::string folder_size_script(std::string_view folder);

}  // namespace zyne::maintenance
