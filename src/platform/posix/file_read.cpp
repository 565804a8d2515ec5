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

namespace {

// The regular file at `path`, open for reading, or why it cannot be read.
struct OpenedFile {
  FileBytes::Kind kind = FileBytes::Kind::kUnreadable;
  posix::UniqueFd fd;
  struct stat status {};
};

OpenedFile open_regular(const std::filesystem::path& path) {
  OpenedFile opened;
  // Checked before opening as well as after: opening some devices has effects of its own.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    if (is_denied(errno)) {
      opened.kind = FileBytes::Kind::kDenied;
      return opened;
    }
    struct stat itself {};
    const bool something_there = errno != ENOENT || ::lstat(path.c_str(), &itself) == 0;
    opened.kind = something_there ? FileBytes::Kind::kUnreadable : FileBytes::Kind::kMissing;
    return opened;
  }
  if (!S_ISREG(before.st_mode)) {
    return opened;
  }
  // O_NONBLOCK: should a pipe take the file's place between the check and the open, the open
  // still returns at once, and the check below refuses it.
  opened.fd = posix::UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.fd && is_denied(errno)) {
    opened.kind = FileBytes::Kind::kDenied;
    return opened;
  }
  if (!opened.fd || ::fstat(opened.fd.get(), &opened.status) != 0 ||
      !S_ISREG(opened.status.st_mode)) {
    return opened;
  }
  opened.kind = FileBytes::Kind::kRead;
  return opened;
}

FileStamp stamp_of(const struct stat& status) {
  return FileStamp{
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
      static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool read_at(int fd, std::uint64_t offset, std::size_t length, std::string& bytes) {
  bytes.resize(length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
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
  if (!read_up_to(file.fd.get(), limit, read.bytes)) {
    return unreadable();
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
  slice.stamp = stamp_of(file.status);
  if (!read_at(file.fd.get(), offset, length, slice.bytes)) {
    return FileSlice{FileBytes::Kind::kUnreadable, {}, {}};
  }
  return slice;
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
