#pragma once

// How the Win32 backend's file calls tell "another program has it open" from "not allowed" and
// from everything else, and wait out the first.

#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace zyne::platform::win32 {

// A sharing or lock violation: another program (a virus scanner, a backup tool, an indexer) has
// the file open without sharing what this call needs. It passes when that program lets go.
inline bool is_busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

inline FileFault fault_of(DWORD error) {
  if (is_busy(error)) {
    return FileFault::kBusy;
  }
  return error == ERROR_ACCESS_DENIED ? FileFault::kDenied : FileFault::kOther;
}

// `what`, the system's description of the last error, and its fault.
FileError last_file_error(const std::string& what);

// MoveFileExW with replacing and write-through, tried again for up to about a second while the
// target or source is busy, or answers access denied (which is also what a file being deleted or
// replaced by another writer answers for a moment). Other failures are final at once. The last
// error is left for the caller.
bool move_over(const wchar_t* from, const wchar_t* to);

}  // namespace zyne::platform::win32
