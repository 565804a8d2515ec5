#include <windows.h>

#include <algorithm>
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

namespace {

// The regular file at `path`, open for reading, or why it cannot be read.
struct OpenedFile {
  FileBytes::Kind kind = FileBytes::Kind::kUnreadable;
  UniqueHandle handle;
};

OpenedFile open_regular(const std::filesystem::path& path) {
  const std::wstring name = path.wstring();
  // Checked before opening as well as after: opening a device or a pipe has effects of its own.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return OpenedFile{refused(::GetLastError()).kind, {}};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return OpenedFile{};
  }
  // Every kind of sharing, so that a reader never makes a writer's replace of the file fail.
  UniqueHandle file = win32::adopt_file(::CreateFileW(
      name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return OpenedFile{refused(::GetLastError()).kind, {}};
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return OpenedFile{};
  }
  return OpenedFile{FileBytes::Kind::kRead, std::move(file)};
}

std::uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

bool stamp_of(HANDLE file, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file, &information)) {
    return false;
  }
  stamp.size = joined(information.nFileSizeHigh, information.nFileSizeLow);
  stamp.modified = static_cast<std::int64_t>(joined(information.ftLastWriteTime.dwHighDateTime,
                                                    information.ftLastWriteTime.dwLowDateTime));
  stamp.volume = information.dwVolumeSerialNumber;
  stamp.file = joined(information.nFileIndexHigh, information.nFileIndexLow);
  return true;
}

// Reads from `offset` with the position given in the OVERLAPPED, as a synchronous handle allows.
bool read_at(HANDLE file, std::uint64_t offset, std::size_t length, std::string& bytes) {
  bytes.resize(length);
  std::size_t done = 0;
  while (done < length) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 20));
    DWORD got = 0;
    if (!::ReadFile(file, bytes.data() + done, wanted, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) {
        break;
      }
      return false;
    }
    if (got == 0) {
      break;
    }
    done += got;
  }
  bytes.resize(done);
  return true;
}

}  // namespace

FileBytes read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  OpenedFile file = open_regular(path);
  if (file.kind != FileBytes::Kind::kRead) {
    return FileBytes{file.kind, {}};
  }
  FileBytes read{FileBytes::Kind::kRead, {}};
  if (!read_up_to(file.handle.get(), limit, read.bytes)) {
    const DWORD error = ::GetLastError();
    return win32::is_busy(error) ? FileBytes{FileBytes::Kind::kBusy, {}} : unreadable();
  }
  return read;
}

FileSlice read_file_slice(const std::filesystem::path& path, std::uint64_t offset,
                          std::size_t length) {
  OpenedFile file = open_regular(path);
  FileSlice slice{file.kind, {}, {}};
  if (file.kind != FileBytes::Kind::kRead) {
    return slice;
  }
  if (!stamp_of(file.handle.get(), slice.stamp) ||
      !read_at(file.handle.get(), offset, length, slice.bytes)) {
    const DWORD error = ::GetLastError();
    return FileSlice{
        win32::is_busy(error) ? FileBytes::Kind::kBusy : FileBytes::Kind::kUnreadable, {}, {}};
  }
  return slice;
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
