#include "platform/win32/file_faults.h"

#include "platform/win32/wide_text.h"

namespace zyne::platform::win32 {
namespace {

bool is_folder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FileError last_file_error(const std::string& what) {
  const DWORD error = ::GetLastError();
  return FileError{what + ": " + error_text(error), fault_of(error)};
}

bool move_over(const wchar_t* from, const wchar_t* to) {
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    // A folder in the target's place answers access denied for good.
    if (!(is_busy(error) || error == ERROR_ACCESS_DENIED) || attempt == 100 || is_folder(to)) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(attempt < 10 ? 1 : 10);
  }
}

}  // namespace zyne::platform::win32
