#include <windows.h>

#include "platform/platform.h"

namespace zyne::platform {

// Covers every later load by bare name, the program's own and those that system DLLs make as they
// go (the common controls, COM and the shell load further DLLs on demand). The program's imports
// are loaded before main runs and so are not covered: they are kept to KnownDLLs and API sets,
// which Windows takes from the system folder whatever the search order (a test checks the import
// tables).
void restrict_library_search_to_system_folder() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace zyne::platform
