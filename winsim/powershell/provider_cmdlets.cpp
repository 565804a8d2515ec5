// Test-Path, New-Item, Remove-Item, Get-ChildItem and the item-property cmdlets: each path
// goes to the provider it names.
#include "interpreter.h"
#include "providers.h"
#include "winsim/machine/registry_path.h"

namespace winsim::pwsh {

namespace {

bool is_registry(const std::string& path) {
  return winsim::is_ps_registry_path(path);
}

// A path to act on; `literal` when it came from -LiteralPath or names a piped item's own key, so
// that wildcard characters in it are plain names.
struct PathArgument {
  std::string text;
  bool literal = false;
};

std::vector<PathArgument> paths_of(CommandCall& call) {
  std::vector<PathArgument> paths;
  for (auto& path : call.texts("Path")) {
    paths.push_back({std::move(path), false});
  }
  for (auto& path : call.texts("LiteralPath")) {
    paths.push_back({std::move(path), true});
  }
  return paths;
}

Flow<void> missing_path_parameter(CommandCall& call) {
  return call.terminating(
      "Cannot process command because of one or more missing mandatory "
      "parameters: Path.",
      "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
}

Flow<void> test_path(CommandCall& call) {
  const auto paths = paths_of(call);
  if (paths.empty()) {
    return missing_path_parameter(call);
  }
  for (const auto& [path, literal] : paths) {
    call.literal_path = literal;
    auto exists = is_registry(path) ? registry_provider::test_path(call, path)
                                    : filesystem_provider::test_path(call, path);
    if (!exists.ok()) {
      return exists.stop();
    }
    call.emit(Value(exists.value()));
  }
  return {};
}

using PathAction = Flow<void> (*)(CommandCall&, const std::string&);

// Runs a provider action for every -Path; a registry-only cmdlet refuses file paths.
Flow<void> for_each_path(CommandCall& call, PathAction registry, PathAction files) {
  auto paths = paths_of(call);
  if (paths.empty()) {
    if (call.piped) {
      for (const auto& item : call.input) {
        if (item.is_object() && item.object().find("PSPath") != nullptr) {
          paths.push_back({to_text(*item.object().find("PSPath")), true});
        }
      }
    } else if (call.definition().name == "Get-ChildItem") {
      return call.terminating(
          "This PowerShell has no current location; give Get-ChildItem a "
          "-Path.",
          "InvalidArgument", "ParameterBindingException", "MissingMandatoryParameter");
    }
    if (paths.empty()) {
      return call.piped ? Flow<void>() : missing_path_parameter(call);
    }
  }
  for (const auto& [path, literal] : paths) {
    call.literal_path = literal;
    Flow<void> flow;
    if (is_registry(path)) {
      flow = registry(call, path);
    } else if (files != nullptr) {
      flow = files(call, path);
    } else {
      // PowerShell 7, as 5.1, for a provider without item properties (NotImplemented, id
      // NotSupported).
      flow = call.error(
          "Cannot use interface. The IPropertyCmdletProvider interface is not "
          "supported by this provider.",
          "NotImplemented", "PSNotSupportedException", "NotSupported", path);
    }
    if (!flow.ok()) {
      return flow;
    }
  }
  return {};
}

Flow<void> new_item(CommandCall& call) {
  return for_each_path(call, registry_provider::new_item, filesystem_provider::new_item);
}
Flow<void> remove_item(CommandCall& call) {
  return for_each_path(call, registry_provider::remove_item, filesystem_provider::remove_item);
}
Flow<void> get_child_item(CommandCall& call) {
  return for_each_path(call, registry_provider::get_child_items,
                       filesystem_provider::get_child_items);
}
Flow<void> set_item_property(CommandCall& call) {
  return for_each_path(call, registry_provider::set_item_property, nullptr);
}
Flow<void> remove_item_property(CommandCall& call) {
  return for_each_path(call, registry_provider::remove_item_property, nullptr);
}
Flow<void> get_item_property(CommandCall& call) {
  return for_each_path(call, registry_provider::get_item_property, nullptr);
}
Flow<void> get_item(CommandCall& call) {
  return for_each_path(call, registry_provider::get_item, nullptr);
}

}  // namespace

// PowerShell 7 words this "PowerShell is in NonInteractive mode. Read and Prompt functionality is
// not available." (InvalidOperation); Windows PowerShell 5.1 names itself "Windows PowerShell".
Flow<void> refuse_prompt(CommandCall& call, const std::string& path) {
  (void)path;
  return call.error(
      "Windows PowerShell is in NonInteractive mode. Read and Prompt functionality "
      "is not available.",
      "InvalidOperation", "PSInvalidOperationException",
      "System.Management.Automation.PSInvalidOperationException");
}

std::vector<CommandSpec> provider_cmdlets() {
  const ParameterSpec path{"Path", false, 0, {}};
  const ParameterSpec literal{"LiteralPath", false, -1, {"PSPath", "LP"}};
  const ParameterSpec force{"Force", true, -1, {}};
  std::vector<CommandSpec> specs;
  specs.push_back(
      {"Test-Path", {}, {path, literal, {"PathType", false, -1, {"Type"}}}, test_path, nullptr});
  specs.push_back({"New-Item",
                   {"ni"},
                   {path,
                    {"Name", false, -1, {}},
                    {"ItemType", false, -1, {"Type"}},
                    {"Value", false, 1, {}},
                    force},
                   new_item,
                   nullptr});
  specs.push_back({"Remove-Item",
                   {"rm", "del", "ri", "erase", "rd", "rmdir"},
                   {path, literal, {"Recurse", true, -1, {}}, force},
                   remove_item,
                   nullptr});
  specs.push_back({"Get-ChildItem",
                   {"gci", "ls", "dir"},
                   {path,
                    literal,
                    {"Recurse", true, -1, {}},
                    force,
                    {"File", true, -1, {}},
                    {"Directory", true, -1, {}}},
                   get_child_item,
                   nullptr});
  specs.push_back({"Set-ItemProperty",
                   {"sp"},
                   {path,
                    literal,
                    {"Name", false, 1, {}},
                    {"Value", false, 2, {}},
                    {"Type", false, -1, {"PropertyType"}},
                    force},
                   set_item_property,
                   nullptr});
  specs.push_back({"Remove-ItemProperty",
                   {"rp"},
                   {path, literal, {"Name", false, 1, {}}, force},
                   remove_item_property,
                   nullptr});
  specs.push_back({"Get-Item", {"gi"}, {path, literal, force}, get_item, nullptr});
  specs.push_back({"Get-ItemProperty",
                   {"gp"},
                   {path, literal, {"Name", false, 1, {}}},
                   get_item_property,
                   nullptr});
  return specs;
}

}  // namespace winsim::pwsh
