#include <cstdlib>
#include <string_view>

#include "platform/platform.h"

namespace zyne::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// A stand-in for the Windows account, so that the rules for it can be run on this system.
bool runs_as_local_system() {
  const char* injected = std::getenv("ZYNE_AS_LOCAL_SYSTEM");
  return injected != nullptr && std::string_view(injected) == "1";
}

}  // namespace zyne::platform
