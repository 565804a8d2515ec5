#include <signal.h>

#include "platform/platform.h"

namespace zyne::platform {

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void use_binary_standard_streams() {}

}  // namespace zyne::platform
