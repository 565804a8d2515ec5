#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/error_text.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform {
namespace {

FileBytes unreadable() {
  return FileBytes{FileBytes::Kind::kUnreadable, {}};
}

bool is_denied(int error) {
  return error == EACCES || error == EPERM;
}

FileFault fault_of(int error) {
  return is_denied(error) ? FileFault::kDenied : FileFault::kOther;
}

// Reads up to limit + 1 bytes, so a file that grew past the limit is told apart from one that
// ends exactly at it.
bool read_up_to(int fd, std::size_t limit, std::string& bytes) {
  char chunk[4096];
  while (bytes.size() <= limit) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      return true;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return false;
}

}  // namespace

FileBytes read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  // Checked before opening as well as after: opening some devices has effects of its own.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    if (is_denied(errno)) {
      return FileBytes{FileBytes::Kind::kDenied, {}};
    }
    struct stat itself {};
    const bool something_there = errno != ENOENT || ::lstat(path.c_str(), &itself) == 0;
    return something_there ? unreadable() : FileBytes{FileBytes::Kind::kMissing, {}};
  }
  if (!S_ISREG(before.st_mode)) {
    return unreadable();
  }
  // O_NONBLOCK: should a pipe take the file's place between the check and the open, the open
  // still returns at once, and the check below refuses it.
  posix::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file && is_denied(errno)) {
    return FileBytes{FileBytes::Kind::kDenied, {}};
  }
  struct stat opened {};
  if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    return unreadable();
  }
  FileBytes read{FileBytes::Kind::kRead, {}};
  if (!read_up_to(file.get(), limit, read.bytes)) {
    return unreadable();
  }
  return read;
}

bool is_link(const std::filesystem::path& path) {
  struct stat itself {};
  return ::lstat(path.c_str(), &itself) == 0 && S_ISLNK(itself.st_mode);
}

FileResult<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    const int error = errno;
    return FileError{"cannot move " + from.filename().string() + ": " + posix::error_text(error),
                     fault_of(error)};
  }
  return {};
}

}  // namespace zyne::platform
