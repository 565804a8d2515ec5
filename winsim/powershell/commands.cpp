#include "commands.h"

#include "scanner.h"

namespace winsim::pwsh {

namespace {

std::vector<CommandSpec> all_commands() {
  std::vector<CommandSpec> all;
  for (auto group :
       {pipeline_cmdlets, provider_cmdlets, system_cmdlets, tcpip_cmdlets, native_tools}) {
    for (auto& definition : group()) {
      all.push_back(std::move(definition));
    }
  }
  return all;
}

}  // namespace

const CommandSpec* find_command(std::string_view name) {
  static const std::vector<CommandSpec> commands = all_commands();
  for (const auto& definition : commands) {
    if (equals_ignore_case(definition.name, name)) {
      return &definition;
    }
    for (const auto& alias : definition.aliases) {
      if (equals_ignore_case(alias, name)) {
        return &definition;
      }
    }
  }
  return nullptr;
}

}  // namespace winsim::pwsh
