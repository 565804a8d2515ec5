#include <cstdlib>

#include "platform/platform.h"

namespace zyne::platform {

void set_environment_variable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

std::optional<std::string> take_environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  std::string taken(value);
  ::unsetenv(name.c_str());
  return taken;
}

}  // namespace zyne::platform
