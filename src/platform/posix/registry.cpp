#include "platform/platform.h"
#include "winsim/registry_view/registry_view.h"

namespace zyne::platform {

// This OS has no registry. The program's Windows facts (the build number the dashboard shows) come
// from the simulated Windows PC that the stand-in `powershell` works on, so the whole app tells one
// consistent story; without a simulated PC every read answers "not found".

namespace {

std::string_view hive_name(RegistryHive hive) {
  return hive == RegistryHive::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

}  // namespace

std::optional<std::string> registry_string(RegistryHive hive, std::string_view key,
                                           std::string_view name) {
  return winsim::read_simulated_registry_string(hive_name(hive), key, name);
}

std::optional<std::uint32_t> registry_dword(RegistryHive hive, std::string_view key,
                                            std::string_view name) {
  return winsim::read_simulated_registry_dword(hive_name(hive), key, name);
}

}  // namespace zyne::platform
