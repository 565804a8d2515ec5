#include "platform/platform.h"

namespace zyne::platform {

// There is no registry on this OS: every read answers "not found".
std::optional<std::string> registry_string(RegistryHive, std::string_view, std::string_view) {
  return std::nullopt;
}

std::optional<std::uint32_t> registry_dword(RegistryHive, std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace zyne::platform
