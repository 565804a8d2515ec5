#include "commands.h"

#include "scanner.h"

namespace winsim::pwsh {

namespace {

std::vector<CommandSpec> all_commands() {
  std::vector<CommandSpec> all;
  for (auto group : {pipeline_cmdlets, provider_cmdlets, system_cmdlets, native_tools}) {
    for (auto& spec : group()) {
      all.push_back(std::move(spec));
    }
  }
  return all;
}

}  // namespace

const CommandSpec* find_command(std::string_view name) {
  static const std::vector<CommandSpec> commands = all_commands();
  for (const auto& spec : commands) {
    if (equals_ignore_case(spec.name, name)) {
      return &spec;
    }
    for (const auto& alias : spec.aliases) {
      if (equals_ignore_case(alias, name)) {
        return &spec;
      }
    }
  }
  return nullptr;
}

}  // namespace winsim::pwsh
