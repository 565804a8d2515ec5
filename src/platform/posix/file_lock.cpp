#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/error_text.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform {
namespace {

// flock belongs to the open file, so closing the descriptor is what releases it, also when the
// process dies without running this destructor.
class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(posix::UniqueFd file) : file_(std::move(file)) {}

 private:
  posix::UniqueFd file_;
};

}  // namespace

Result<std::unique_ptr<FileLock>> lock_file(const std::filesystem::path& path) {
  posix::UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!file) {
    return Error{"cannot open the lock file: " + posix::error_text(errno)};
  }
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      return Error{"cannot lock the lock file: " + posix::error_text(errno)};
    }
  }
  return std::unique_ptr<FileLock>(std::make_unique<PosixFileLock>(std::move(file)));
}

}  // namespace zyne::platform
