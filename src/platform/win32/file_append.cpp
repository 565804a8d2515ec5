#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/file_faults.h"
#include "platform/win32/handles.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool ends_in_line_feed(HANDLE file, const LARGE_INTEGER& size) {
  if (size.QuadPart == 0) {
    return true;
  }
  OVERLAPPED at_last_byte{};
  const std::uint64_t offset = static_cast<std::uint64_t>(size.QuadPart - 1);
  at_last_byte.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at_last_byte.OffsetHigh = static_cast<DWORD>(offset >> 32);
  char last = '\n';
  DWORD got = 0;
  return ::ReadFile(file, &last, 1, &got, &at_last_byte) && got == 1 && last == '\n';
}

}  // namespace

FileResult<std::uint64_t> append_line(const std::filesystem::path& path, std::string_view line) {
  const std::wstring name = path.wstring();
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return FileError{"the file is a junction or symbolic link", FileFault::kLink};
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return FileError{"the file is read-only", FileFault::kReadOnly};
    }
  }
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end, whatever the file
  // pointer says. Readers keep every kind of sharing, so a reader never makes an append fail. The
  // link itself is opened, never its target.
  UniqueHandle file = win32::adopt_file(
      ::CreateFileW(name.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    return win32::last_file_error("cannot open the file");
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file.get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return FileError{"the file is a junction or symbolic link", FileFault::kLink};
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return FileError{"not a regular file", FileFault::kOther};
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) {
    return win32::last_file_error("cannot read the file's size");
  }
  std::string bytes;
  if (!ends_in_line_feed(file.get(), size)) {
    bytes += '\n';
  }
  bytes += line;
  if (!write_all(file.get(), bytes)) {
    return win32::last_file_error("cannot write the file");
  }
  if (!::FlushFileBuffers(file.get())) {
    return win32::last_file_error("cannot flush the file");
  }
  return static_cast<std::uint64_t>(size.QuadPart) + bytes.size();
}

}  // namespace zyne::platform
