#include "platform/platform.h"

namespace zyne::platform {

// The dynamic linker here takes libraries by name only from the system's own places (and
// LD_LIBRARY_PATH, which the user sets for their own processes): there is no program's-folder
// search to turn off.
void restrict_library_search_to_system_folder() {}

}  // namespace zyne::platform
