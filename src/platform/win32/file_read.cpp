#include <windows.h>

#include <string>

#include "platform/platform.h"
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

// Reads up to limit + 1 bytes, so a file that grew past the limit is told apart from one that
// ends exactly at it.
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
  return false;
}

}  // namespace

FileBytes read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  const std::wstring name = path.wstring();
  // Checked before opening as well as after: opening a device or a pipe has effects of its own.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return is_missing(::GetLastError()) ? FileBytes{FileBytes::Kind::kMissing, {}} : unreadable();
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return unreadable();
  }
  // Every kind of sharing, so that a reader never makes a writer's replace of the file fail.
  UniqueHandle file = win32::adopt_file(::CreateFileW(
      name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return is_missing(::GetLastError()) ? FileBytes{FileBytes::Kind::kMissing, {}} : unreadable();
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return unreadable();
  }
  FileBytes read{FileBytes::Kind::kRead, {}};
  if (!read_up_to(file.get(), limit, read.bytes)) {
    return unreadable();
  }
  return read;
}

Result<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!::MoveFileExW(from.wstring().c_str(), to.wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Error{"cannot move " + win32::to_utf8(from.filename().wstring()) + ": " +
                 win32::error_text(::GetLastError())};
  }
  return {};
}

}  // namespace zyne::platform
