#pragma once

// The Win32 backend's handle owners.

#include <windows.h>

#include "platform/unique_handle.h"

namespace zyne::platform::win32 {

inline void close_handle(HANDLE handle) {
  ::CloseHandle(handle);
}
inline void close_key(HKEY key) {
  ::RegCloseKey(key);
}

inline void close_search(HANDLE search) {
  ::FindClose(search);
}

using UniqueHandle = zyne::UniqueHandle<HANDLE, close_handle, nullptr>;
using UniqueKey = zyne::UniqueHandle<HKEY, close_key, nullptr>;

// Memory the system allocated for the caller with LocalAlloc (security descriptors, SID and error
// texts, CommandLineToArgvW's array), freed with LocalFree.
template <typename T>
void free_local(T* memory) {
  ::LocalFree(memory);
}
template <typename T>
using UniqueLocal = zyne::UniqueHandle<T*, free_local<T>, nullptr>;

// CreateFileW answers INVALID_HANDLE_VALUE, not null, when it fails (and that value is no constant
// a template can take), so its answer is owned through this.
inline UniqueHandle adopt_file(HANDLE file) {
  return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// A FindFirstFileW search, closed with FindClose; its failure is INVALID_HANDLE_VALUE too.
using UniqueSearch = zyne::UniqueHandle<HANDLE, close_search, nullptr>;
inline UniqueSearch adopt_search(HANDLE search) {
  return UniqueSearch(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

}  // namespace zyne::platform::win32
