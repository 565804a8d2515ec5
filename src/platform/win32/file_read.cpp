#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/file_faults.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

FileBytes unreadable() {
  return FileBytes{FileBytes::Kind::kUnreadable, {}};
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What a failed open or read says of the file: gone, busy, denied, or not to be trusted.
FileBytes refused(DWORD error) {
  if (is_missing(error)) {
    return FileBytes{FileBytes::Kind::kMissing, {}};
  }
  switch (win32::fault_of(error)) {
    case FileFault::kBusy:
      return FileBytes{FileBytes::Kind::kBusy, {}};
    case FileFault::kDenied:
      return FileBytes{FileBytes::Kind::kDenied, {}};
    default:
      return unreadable();
  }
}

// Reads up to limit + 1 bytes, so a file that grew past the limit is told apart from one that
// ends exactly at it.
// A byte-range lock of another program fails the read with a lock violation.
bool read_up_to(HANDLE file, std::size_t limit, std::string& bytes) {
  char chunk[4096];
  while (bytes.size() <= limit) {
    DWORD got = 0;
    if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      return false;
    }
    if (got == 0) {
      return true;
    }
    bytes.append(chunk, got);
  }
  ::SetLastError(ERROR_SUCCESS);  // too large: no error of the system's
  return false;
}

}  // namespace

FileBytes read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  const std::wstring name = path.wstring();
  // Checked before opening as well as after: opening a device or a pipe has effects of its own.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return refused(::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return unreadable();
  }
  // Every kind of sharing, so that a reader never makes a writer's replace of the file fail.
  UniqueHandle file = win32::adopt_file(::CreateFileW(
      name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return refused(::GetLastError());
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return unreadable();
  }
  FileBytes read{FileBytes::Kind::kRead, {}};
  if (!read_up_to(file.get(), limit, read.bytes)) {
    const DWORD error = ::GetLastError();
    return win32::is_busy(error) ? FileBytes{FileBytes::Kind::kBusy, {}} : unreadable();
  }
  return read;
}

bool is_link(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

FileResult<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!win32::move_over(from.wstring().c_str(), to.wstring().c_str())) {
    return win32::last_file_error("cannot move " + win32::to_utf8(from.filename().wstring()));
  }
  return {};
}

}  // namespace zyne::platform
