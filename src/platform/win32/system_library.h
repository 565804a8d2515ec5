#pragma once

// A DLL of Windows' own, loaded at run time from the system folder and never from anywhere else,
// with the functions the program takes from it.
//
// Why: the program runs elevated and is often started from a Downloads folder. A DLL it imports
// that is not one of Windows' KnownDLLs is searched for in the program's own folder first, so a
// file of that name planted beside it would run with administrator rights. Such DLLs (pdh.dll,
// dwmapi.dll, ...) are therefore not imported but opened here, with LOAD_LIBRARY_SEARCH_SYSTEM32.

#include <windows.h>

#include "platform/unique_handle.h"

namespace zyne::platform::win32 {

inline void free_library(HMODULE module) {
  ::FreeLibrary(module);
}
using UniqueModule = zyne::UniqueHandle<HMODULE, free_library, nullptr>;

// Threads: open once, then read from any thread; the functions stay valid while it lives.
class SystemLibrary {
 public:
  // Loads `file_name` ("pdh.dll") from the system folder; not loaded when it is not there.
  explicit SystemLibrary(const wchar_t* file_name)
      : module_(::LoadLibraryExW(file_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

  bool loaded() const { return module_.valid(); }

  // The exported function `name` as `Function` (a pointer type such as
  // decltype(&::PdhCloseQuery)), or null when the DLL or the function is missing.
  template <typename Function>
  Function function(const char* name) const {
    if (!module_) {
      return nullptr;
    }
    // GetProcAddress answers a generic function pointer; the export has the caller's type.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(module_.get(), name)));
  }

 private:
  UniqueModule module_;
};

}  // namespace zyne::platform::win32
