#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_name.h"
#include "platform/win32/file_faults.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

FileError failure(const std::string& what) {
  return win32::last_file_error(what);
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

bool process_is_gone(std::uint64_t pid) {
  if (pid > MAXDWORD) {
    return true;
  }
  UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
  if (!process) {
    // Another user's process answers access denied: it runs.
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
  }
  DWORD exit_code = 0;
  return ::GetExitCodeProcess(process.get(), &exit_code) && exit_code != STILL_ACTIVE;
}

std::int64_t file_time_seconds(const FILETIME& time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10'000'000);  // 100 ns ticks
}

// A writer that was killed between creating its temporary file and the move leaves the file
// behind; nobody else would ever remove it. A file of a running writer is kept unless it is so
// old that the write cannot still be going on.
void remove_stale_temporaries(const std::filesystem::path& target) {
  const std::wstring folder = target.parent_path().wstring();
  const std::string base = win32::to_utf8(target.filename().wstring());
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = target.wstring() + L".*" + win32::to_wide(kTemporarySuffix);
  const win32::UniqueSearch search = win32::adopt_search(::FindFirstFileW(pattern.c_str(), &found));
  if (!search) {
    return;
  }
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  do {
    const std::optional<std::uint64_t> owner =
        temporary_owner(win32::to_utf8(found.cFileName), base);
    if (!owner || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    if (process_is_gone(*owner) ||
        file_time_seconds(now) - file_time_seconds(found.ftLastWriteTime) >
            kStaleTemporarySeconds) {
      const std::wstring leftover =
          (folder.empty() ? std::wstring() : folder + L"\\") + found.cFileName;
      ::DeleteFileW(leftover.c_str());
    }
  } while (::FindNextFileW(search.get(), &found));
}

// The process id keeps two running copies of the program apart, the counter two threads of one;
// CREATE_NEW refuses a leftover of an earlier process that had the same id, and the next number is
// tried then.
FileResult<UniqueHandle> create_temporary(const std::wstring& base, std::wstring& name) {
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + win32::to_wide(kTemporarySuffix);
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

// The folder, opened as itself even when it is a junction or link, and held without delete
// sharing until the file is in place: a folder that the user swaps for a junction while this
// program (elevated) writes would otherwise send the write elsewhere.
FileResult<UniqueHandle> open_folder(const std::filesystem::path& folder) {
  const std::wstring name = folder.empty() ? L"." : folder.wstring();
  UniqueHandle handle = win32::adopt_file(::CreateFileW(
      name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) {
    return failure("cannot open the folder");
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle.get(), &information)) {
    return failure("cannot open the folder");
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return FileError{"the folder is a junction or symbolic link", FileFault::kLink};
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return FileError{"cannot open the folder: it is a file", FileFault::kOther};
  }
  return handle;
}

// MOVEFILE_WRITE_THROUGH makes the rename wait for the disk, but says nothing documented about
// the renamed file's own metadata; flushing the file by its new name is what keeps a power cut
// from bringing the old version back. Another program that opened the new file at once (a
// scanner does) without write sharing leaves only the write-through: the file is in place, so
// that is no reason to fail.
FileResult<void> flush_renamed(const std::wstring& target) {
  UniqueHandle file = win32::adopt_file(::CreateFileW(
      target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file && !::FlushFileBuffers(file.get())) {
    return failure("cannot flush the file");
  }
  return {};
}

bool is_read_only(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

FileResult<void> replace_file(const std::filesystem::path& path, std::string_view contents) {
  const std::wstring target = path.wstring();
  FileResult<UniqueHandle> folder = open_folder(path.parent_path());
  if (!folder) {
    return folder.failure();
  }
  // MoveFileExW would refuse too, but only after the temporary file was written; and the check
  // gives the same text on both backends.
  if (is_read_only(target)) {
    return FileError{"the file is read-only", FileFault::kReadOnly};
  }
  remove_stale_temporaries(path);
  std::wstring temporary_name;
  FileResult<UniqueHandle> created = create_temporary(target, temporary_name);
  if (!created) {
    return created.failure();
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
  if (!win32::move_over(temporary.c_str(), target.c_str())) {
    return failure("cannot rename the temporary file");
  }
  temporary.moved();
  return flush_renamed(target);
}

}  // namespace zyne::platform
