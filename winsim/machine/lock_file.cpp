#include "winsim/machine/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace winsim::detail {

zyne::Result<std::unique_ptr<LockFile>> LockFile::acquire(const std::filesystem::path& path,
                                                          Mode mode) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    return zyne::Error{"Cannot open the lock file " + path.string() + ": " + std::strerror(errno)};
  }
  const int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
  while (::flock(fd.get(), operation) != 0) {
    if (errno != EINTR) {
      return zyne::Error{"Cannot lock " + path.string() + ": " + std::strerror(errno)};
    }
  }
  return std::unique_ptr<LockFile>(new LockFile(std::move(fd)));
}

}  // namespace winsim::detail
