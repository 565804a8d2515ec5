#include <windows.h>

#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

Error failure(const std::string& what) {
  return Error{what + ": " + win32::error_text(::GetLastError())};
}

// Removes the temporary file on every path that does not end in the move.
class TemporaryName {
 public:
  explicit TemporaryName(std::wstring path) : path_(std::move(path)) {}
  ~TemporaryName() {
    if (!path_.empty()) {
      ::DeleteFileW(path_.c_str());
    }
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  const wchar_t* c_str() const { return path_.c_str(); }
  void moved() { path_.clear(); }

 private:
  std::wstring path_;
};

// The process id keeps two running copies of the program apart, the counter two threads of one;
// CREATE_NEW refuses a leftover of an earlier process that had the same id, and the next number is
// tried then.
Result<UniqueHandle> create_temporary(const std::wstring& base, std::wstring& name) {
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + L".tmp";
    UniqueHandle file = win32::adopt_file(::CreateFileW(
        name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      return file;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) {
      return failure("cannot create a temporary file");
    }
  }
  return failure("cannot create a temporary file");
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool is_read_only(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents) {
  const std::wstring target = path.wstring();
  // MoveFileExW would refuse too, but only after the temporary file was written; and the check
  // gives the same text on both backends.
  if (is_read_only(target)) {
    return Error{"the file is read-only"};
  }
  std::wstring temporary_name;
  Result<UniqueHandle> created = create_temporary(target, temporary_name);
  if (!created) {
    return Error{created.error()};
  }
  TemporaryName temporary(temporary_name);
  UniqueHandle file = std::move(created).value();
  if (!write_all(file.get(), contents)) {
    return failure("cannot write the temporary file");
  }
  if (!::FlushFileBuffers(file.get())) {
    return failure("cannot flush the temporary file");
  }
  file.reset();
  // Write-through: the call returns only once the move itself is on the disk, the counterpart of
  // flushing the folder after a rename.
  if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("cannot rename the temporary file");
  }
  temporary.moved();
  return {};
}

}  // namespace zyne::platform
