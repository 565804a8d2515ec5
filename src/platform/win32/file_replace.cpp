#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_name.h"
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
Result<UniqueHandle> create_temporary(const std::wstring& base, std::wstring& name) {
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

bool is_folder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.empty() ? L"." : path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A target that another writer is replacing at this moment, or that a reader holds open without
// sharing deletion, refuses the move for a moment; such refusals are tried again for up to about a
// second. Other failures are final at once.
bool move_over(const wchar_t* from, const wchar_t* to) {
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    const bool transient = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                           error == ERROR_LOCK_VIOLATION;
    if (!transient || attempt == 100 || is_folder(to)) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(attempt < 10 ? 1 : 10);
  }
}

bool is_read_only(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents) {
  const std::wstring target = path.wstring();
  if (!is_folder(path.parent_path().wstring())) {
    return failure("cannot open the folder");
  }
  // MoveFileExW would refuse too, but only after the temporary file was written; and the check
  // gives the same text on both backends.
  if (is_read_only(target)) {
    return Error{"the file is read-only"};
  }
  remove_stale_temporaries(path);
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
  if (!move_over(temporary.c_str(), target.c_str())) {
    return failure("cannot rename the temporary file");
  }
  temporary.moved();
  return {};
}

}  // namespace zyne::platform
