#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

// LockFileEx belongs to the open handle, so closing the handle is what releases it, also when the
// process dies without running this destructor (the system then drops the lock).
class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(UniqueHandle file) : file_(std::move(file)) {}
  // Released explicitly before the handle closes: a close releases it only "when the system has
  // the resources", and a waiter in this same process must not wait for that.
  ~Win32FileLock() override {
    OVERLAPPED whole_file{};
    ::UnlockFileEx(file_.get(), 0, MAXDWORD, MAXDWORD, &whole_file);
  }
  Win32FileLock(const Win32FileLock&) = delete;
  Win32FileLock& operator=(const Win32FileLock&) = delete;

 private:
  UniqueHandle file_;
};

Error failure(const std::string& what) {
  return Error{what + ": " + win32::error_text(::GetLastError())};
}

}  // namespace

Result<std::unique_ptr<FileLock>> lock_file(const std::filesystem::path& path) {
  // Every kind of sharing: the lock, not the open, is what keeps other processes out, and a
  // reader of the lock file (an editor, a backup) must not stop the program.
  UniqueHandle file =
      win32::adopt_file(::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return failure("cannot open the lock file");
  }
  OVERLAPPED whole_file{};
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole_file)) {
    return failure("cannot lock the lock file");
  }
  return std::unique_ptr<FileLock>(std::make_unique<Win32FileLock>(std::move(file)));
}

}  // namespace zyne::platform
